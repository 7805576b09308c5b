// The help window behind WinHelp: HELP_INDEX shows index.html, HELP_CONTEXT n shows
// n.html (the index when that page is missing), HELP_QUIT closes the window.
//
// An ordinary desktop window (not one of the layer's emulated ones): a page browser with
// Back, Forward and Index on a toolbar, the desktop's own style and fonts, and the usual
// keys (Alt+Left, Alt+Right, Alt+Home, Tab and Enter over links, Ctrl+plus/minus, Esc).
// Links are followed here rather than by the browser, so that a page found in a later
// page folder still opens and a link to a missing page says so instead of going blank.
#include "platform/help_window.h"
#include "platform/interface_scale.h"

#include "platform/win_messages.h"
#include "platform/win_user.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QIcon>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMainWindow>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollBar>
#include <QStatusBar>
#include <QString>
#include <QStyle>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QToolBar>
#include <QUrl>

namespace {
// Shows HTML help pages in a desktop window with a toolbar, driven by WinHelp once
// InstallHelpWindow has stored the page folders and registered HelpBackend. HelpBackend turns a
// command into a file with FindPage and passes it to Show, which creates the window when there is
// none. Clicked links go through Follow, and a change of page reaches PageShown. The widgets are
// shared file-wide, and frame, which becomes null when the window is deleted, tells whether the
// others may be used. The functions at the end read the window's state and send it clicks and
// keys.
const char kCaption[] = "Tamso Help";

// The order is the priority: FindPage returns the first hit. Create copies the list into the
// browser's search paths, so a later change reaches an open window's FindPage lookups but not
// those paths.
std::vector<std::string> directories;
QPointer<QMainWindow> frame; // deleted when closed
// The window that had the keyboard when help opened gets it back when help closes:
// without a window manager nobody else gives it.
QPointer<QWidget> returnTo;
// Both belong to frame and die with it, so they may be used only while frame is not null.
QTextBrowser* browser = nullptr;
QToolBar* toolbar = nullptr;

// Returns an empty string when no folder has the page; a directory of that name does not count.
std::string FindPage(const std::string& name) {
    for (const std::string& dir : directories) {
        std::string path = dir + "/" + name;
        if (QFileInfo(QString::fromStdString(path)).isFile()) return path;
    }
    return "";
}

// Focus goes to the page so that scrolling and link keys work at once, even after a toolbar click.
void ShowUrl(const QUrl& url) {
    browser->setSource(url);
    browser->setFocus();
}

void ShowIndex() {
    std::string page = FindPage("index.html");
    if (!page.empty()) ShowUrl(QUrl::fromLocalFile(QString::fromStdString(page)));
}

// A clicked link, already resolved against the shown page.
void Follow(const QUrl& link) {
    if (!link.isLocalFile()) {
        // Web and mail links go to the desktop's own handler; a link with no scheme is ignored.
        if (!link.scheme().isEmpty()) QDesktopServices::openUrl(link);
        return;
    }
    QUrl target = link;
    if (!QFileInfo(link.toLocalFile()).isFile()) {
        // Only the file name is searched for: a missing "a/x.html" is found as "x.html" directly
        // in a page folder.
        std::string elsewhere = FindPage(QFileInfo(link.toLocalFile()).fileName().toStdString());
        if (elsewhere.empty()) {
            frame->statusBar()->showMessage(
                QString("This help page is not installed: %1").arg(QFileInfo(link.toLocalFile()).fileName()),
                5000);
            return;
        }
        target = QUrl::fromLocalFile(QString::fromStdString(elsewhere));
        // The URL built from the found path has no fragment, so the link's own is carried over to
        // reach the right place in the page.
        target.setFragment(link.fragment());
    }
    ShowUrl(target);
}

// After each page load: the caption, and a margin the page's own style cannot give.
void PageShown() {
    browser->document()->setDocumentMargin(14);
    QString title = browser->documentTitle();
    frame->setWindowTitle(title.isEmpty() ? QString(kCaption) : title);
}

// Keys must not be empty, since the tooltip names the first one. The text also serves as the name
// by which Tool finds the action.
QAction* AddTool(const QString& text, const char* themeIcon, QStyle::StandardPixmap fallback,
                 const QList<QKeySequence>& keys) {
    QAction* a = toolbar->addAction(QIcon::fromTheme(themeIcon, frame->style()->standardIcon(fallback)), text);
    a->setShortcuts(keys);
    a->setToolTip(QString("%1 (%2)").arg(text, keys.first().toString(QKeySequence::NativeText)));
    return a;
}

// The action appears in no menu or toolbar; adding it to the window is what makes its shortcuts
// work. The callback is a plain function pointer, so a lambda passed here cannot capture.
void AddKey(const QList<QKeySequence>& keys, void (*what)()) {
    auto* a = new QAction(frame);
    a->setShortcuts(keys);
    QObject::connect(a, &QAction::triggered, what);
    frame->addAction(a);
}

void Create() {
    frame = new QMainWindow;
    frame->setAttribute(Qt::WA_DeleteOnClose);
    // Runs both when the user closes the window and when Close deletes it. returnTo is a QPointer,
    // so a widget destroyed in the meantime reads as null.
    QObject::connect(frame, &QObject::destroyed, [] {
        if (returnTo && returnTo->isVisible()) returnTo->activateWindow();
        returnTo = nullptr;
    });
    frame->setWindowTitle(kCaption);
    frame->setWindowIcon(QIcon::fromTheme("help-browser"));
    frame->resize(QSize(660, 560) * InterfaceScale()); // its text grows with the scale

    browser = new QTextBrowser(frame);
    // The browser then only reports clicks through anchorClicked, which leaves the choice of page
    // to Follow.
    browser->setOpenLinks(false);
    browser->setFrameShape(QFrame::NoFrame);
    QStringList paths;
    for (const std::string& dir : directories)
        paths << QString::fromStdString(dir);
    browser->setSearchPaths(paths);
    frame->setCentralWidget(browser);

    toolbar = frame->addToolBar("Navigation");
    toolbar->setMovable(false);
    toolbar->setFloatable(false);
    toolbar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // Keeps the toolbar from being hidden through the window's context menu.
    toolbar->toggleViewAction()->setEnabled(false);
    QAction* back = AddTool("Back", "go-previous", QStyle::SP_ArrowBack, {QKeySequence::Back});
    QAction* forward = AddTool("Forward", "go-next", QStyle::SP_ArrowForward, {QKeySequence::Forward});
    QAction* index = AddTool("Index", "go-home", QStyle::SP_FileDialogListView,
                             {QKeySequence(Qt::ALT | Qt::Key_Home), QKeySequence(Qt::ALT | Qt::Key_Up)});
    // There is no history yet; the browser's availability signals switch these on and off from
    // here.
    back->setEnabled(false);
    forward->setEnabled(false);
    QObject::connect(back, &QAction::triggered, browser, &QTextBrowser::backward);
    QObject::connect(forward, &QAction::triggered, browser, &QTextBrowser::forward);
    QObject::connect(index, &QAction::triggered, ShowIndex);
    QObject::connect(browser, &QTextBrowser::backwardAvailable, back, &QAction::setEnabled);
    QObject::connect(browser, &QTextBrowser::forwardAvailable, forward, &QAction::setEnabled);
    QObject::connect(browser, &QTextBrowser::anchorClicked, Follow);
    QObject::connect(browser, &QTextBrowser::sourceChanged, PageShown);
    // An empty URL means the pointer or focus left the link. Addresses are shown for external
    // links only.
    QObject::connect(browser, &QTextBrowser::highlighted, [](const QUrl& url) {
        if (url.isEmpty()) frame->statusBar()->clearMessage();
        else if (!url.isLocalFile()) frame->statusBar()->showMessage(url.toString());
    });

    AddKey({QKeySequence::ZoomIn, QKeySequence(Qt::CTRL | Qt::Key_Equal)}, [] { browser->zoomIn(); });
    AddKey({QKeySequence::ZoomOut}, [] { browser->zoomOut(); });
    AddKey({QKeySequence(Qt::Key_Escape), QKeySequence::Close}, [] { frame->close(); });
}

void Close() {
    // Deleting at once, rather than closing, makes frame null on return, so a following Show
    // builds a new window.
    if (frame) delete frame.data();
    browser = nullptr;
    toolbar = nullptr;
}

bool Show(const std::string& path) {
    if (!frame) Create();
    QWidget* active = QApplication::activeWindow();
    // Help itself is never remembered, so asking for another page from within help keeps the
    // earlier window to return to.
    if (active && active != frame) returnTo = active;
    ShowUrl(QUrl::fromLocalFile(QString::fromStdString(path)));
    frame->show();
    if (QGuiApplication::platformName() != "offscreen") {
        frame->raise();
        frame->activateWindow();
    }
    return true;
}

// Context 12 looks for "12.html", then the index. Commands other than quit and context also show
// the index, and FALSE means that no page was found.
BOOL HelpBackend(HWND, const char*, UINT command, uintptr_t data) {
    switch (command) {
    case HELP_QUIT:
        Close();
        return TRUE;
    case HELP_CONTEXT: {
        std::string page = FindPage(std::to_string(data) + ".html");
        if (page.empty()) page = FindPage("index.html");
        return page.empty() ? FALSE : Show(page);
    }
    default: {
        std::string page = FindPage("index.html");
        return page.empty() ? FALSE : Show(page);
    }
    }
}

QAction* Tool(const std::string& text) {
    if (!frame) return nullptr;
    for (QAction* a : toolbar->actions())
        if (a->iconText().toStdString() == text) return a;
    return nullptr;
}
} // namespace

void InstallHelpWindow(const std::vector<std::string>& pageDirs) {
    directories = pageDirs;
    SetWinHelpBackend(HelpBackend);
}

std::string HelpWindowPage() {
    return frame ? browser->source().toLocalFile().toStdString() : std::string();
}
bool HelpWindowVisible() {
    return frame && frame->isVisible();
}
std::string HelpWindowTitle() {
    return frame ? frame->windowTitle().toStdString() : std::string();
}

bool HelpWindowClickLink(const std::string& href) {
    if (!frame) return false;
    const QString wanted = QString::fromStdString(href);
    QTextDocument* doc = browser->document();
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            QTextFragment f = it.fragment();
            if (!f.charFormat().isAnchor() || f.charFormat().anchorHref() != wanted) continue;
            QTextCursor cursor(doc);
            // Aims at the middle of the link's text: a fragment of 9 characters gives offset 4.
            cursor.setPosition(f.position() + (f.length() > 1 ? f.length() / 2 : 0));
            // Scroll the link into view, then press and release the button on it.
            QScrollBar* bar = browser->verticalScrollBar();
            QWidget* view = browser->viewport();
            QRect r = browser->cursorRect(cursor);
            if (r.top() < 0 || r.bottom() >= view->height()) {
                // The rectangle is relative to the viewport, so this brings the link to
                // mid-height: bar at 100, top at 700 and a 400-pixel view give 600, which puts the
                // link at 200. Scrolling moves it, so the rectangle is read again.
                bar->setValue(bar->value() + r.top() - view->height() / 2);
                r = browser->cursorRect(cursor);
            }
            QPoint at(r.left() + 2, r.center().y());
            // Confirms that the point really hits the wanted link before clicking.
            if (browser->anchorAt(at) != wanted) return false;
            QPointF global = view->mapToGlobal(at);
            QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(view, &press);
            QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
            QCoreApplication::sendEvent(view, &release);
            // The release may have loaded another page, so the walk must not go on with iterators
            // into the old document.
            return true;
        }
    }
    return false;
}

void HelpWindowPressKey(const std::string& keys) {
    if (!frame) return;
    QKeySequence seq = QKeySequence::fromString(QString::fromStdString(keys), QKeySequence::PortableText);
    if (seq.isEmpty()) return;
    // Only the first key combination of a sequence is sent.
    QKeyCombination k = seq[0];
    // Keys go to the active window, as they would after the user clicked into it.
    if (QApplication::activeWindow() != frame) {
        frame->activateWindow();
        // Lets the activation take effect before the focus widget is asked for.
        QCoreApplication::processEvents();
    }
    QPointer<QWidget> target = QApplication::focusWidget();
    if (!target || target->window() != frame) target = browser;
    QKeyEvent down(QEvent::KeyPress, k.key(), k.keyboardModifiers());
    QCoreApplication::sendEvent(target, &down);
    QKeyEvent up(QEvent::KeyRelease, k.key(), k.keyboardModifiers());
    // The key press may have destroyed its receiver; the QPointer is then null and the release is
    // dropped.
    if (target) QCoreApplication::sendEvent(target, &up);
}

bool HelpWindowToolEnabled(const std::string& text) {
    QAction* a = Tool(text);
    return a && a->isEnabled();
}
bool HelpWindowClickTool(const std::string& text) {
    QAction* a = Tool(text);
    if (!a || !a->isEnabled()) return false;
    // Clicking the button takes the same path as a user's click; an action without a button is
    // triggered directly.
    if (auto* button = qobject_cast<QAbstractButton*>(toolbar->widgetForAction(a))) button->click();
    else a->trigger();
    return true;
}
