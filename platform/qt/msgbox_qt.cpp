// Message boxes on screen: a QMessageBox run in our modal loop, its owner disabled and
// deactivated meanwhile (so the toolbar hides, as the main window hears WM_ACTIVATE).
#include "platform/qt/layer.h"
#include "platform/qt/owner_placement.h"

#include <QAbstractButton>
#include <QLayout>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QStyle>

using namespace layer;

static int ShowBox(HWND owner, const char* text, const char* caption, UINT type) {
    EnsureApp();
    HWND top = Alive(owner) ? TopLevelOf(owner) : nullptr;
    QMessageBox box(top && top->top ? top->top.data() : nullptr);
    box.setWindowTitle(QString::fromUtf8(caption ? caption : ""));
    box.setText(QString::fromUtf8(text ? text : ""));
    QStyle::StandardPixmap icon = QStyle::SP_CustomBase;
    switch (type & MB_ICONMASK) {
    case MB_ICONHAND: box.setIcon(QMessageBox::Critical); icon = QStyle::SP_MessageBoxCritical; break;
    case MB_ICONQUESTION: box.setIcon(QMessageBox::Question); icon = QStyle::SP_MessageBoxQuestion; break;
    case MB_ICONEXCLAMATION: box.setIcon(QMessageBox::Warning); icon = QStyle::SP_MessageBoxWarning; break;
    case MB_ICONASTERISK:
        box.setIcon(QMessageBox::Information);
        icon = QStyle::SP_MessageBoxInformation;
        break;
    default: break;
    }
    // The style sizes the icon by the interface scale, but the theme's picture may be
    // smaller: then its pixels are shown as squares.
    if (icon != QStyle::SP_CustomBase && InterfaceScale() > 1) {
        const int side = box.style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, &box);
        QPixmap p = box.style()->standardIcon(icon, nullptr, &box).pixmap(side);
        if (p.width() < side) p = p.scaled(side, side, Qt::KeepAspectRatio, Qt::FastTransformation);
        box.setIconPixmap(p);
    }
    std::vector<std::pair<QAbstractButton*, int>> buttons;
    auto add = [&](QMessageBox::StandardButton b, int id) { buttons.emplace_back(box.addButton(b), id); };
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL: add(QMessageBox::Ok, IDOK); add(QMessageBox::Cancel, IDCANCEL); break;
    case MB_YESNOCANCEL:
        add(QMessageBox::Yes, IDYES);
        add(QMessageBox::No, IDNO);
        add(QMessageBox::Cancel, IDCANCEL);
        break;
    case MB_YESNO: add(QMessageBox::Yes, IDYES); add(QMessageBox::No, IDNO); break;
    case MB_RETRYCANCEL: add(QMessageBox::Retry, IDRETRY); add(QMessageBox::Cancel, IDCANCEL); break;
    case MB_ABORTRETRYIGNORE:
        add(QMessageBox::Abort, IDABORT);
        add(QMessageBox::Retry, IDRETRY);
        add(QMessageBox::Ignore, IDIGNORE);
        break;
    default: add(QMessageBox::Ok, IDOK); break;
    }
    size_t def = (type & MB_DEFBUTTON2) && buttons.size() > 1 ? 1 : 0;
    box.setDefaultButton(static_cast<QPushButton*>(buttons[def].first));
    // Esc answers Cancel (or No, or the only button).
    int escape = DefaultMessageBoxAnswer(type & MB_TYPEMASK);
    for (auto& b : buttons)
        if (b.second == IDCANCEL || (b.second == IDNO && (type & MB_TYPEMASK) == MB_YESNO)) escape = b.second;
    for (auto& b : buttons)
        if (b.second == escape) box.setEscapeButton(b.first);

    HWND wasActive = ActiveWindow();
    bool disabled = false;
    if (top && top->enabled) {
        EnableWindow(top, FALSE);
        disabled = true;
    }
    if (wasActive) {
        SetActiveRaw(nullptr);
        SendMessage(wasActive, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, wasActive->iconic ? 1 : 0), 0);
    }
    // A dialog window transient for its owner: a caption and a close box, one size.
    box.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                       Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    if (QLayout* l = box.layout()) l->setSizeConstraint(QLayout::SetFixedSize);
    box.setModal(false);
    OwnerPlacement placement(box, top && top->top ? top->top.data() : nullptr);
    // Qt hides the box inside its own event handling: wake the loop that waits for it.
    QObject::connect(&box, &QDialog::finished, [] { WakeModalLoop(); });
    box.show();
    // The box takes the keyboard at once (Enter, Esc and the mnemonics), also when it is
    // the first window of the program.
    box.raise();
    box.activateWindow();
    box.setAttribute(Qt::WA_KeyboardFocusChange); // the focused button shows it
    if (QAbstractButton* d = box.defaultButton()) d->setFocus(Qt::ActiveWindowFocusReason);
    RunModalLoop(nullptr, [&] { return !box.isVisible(); }, [&box] { box.reject(); });
    int answer = escape;
    for (auto& b : buttons)
        if (box.clickedButton() == b.first) answer = b.second;
    if (disabled && Alive(top)) EnableWindow(top, TRUE);
    if (Alive(wasActive) && wasActive->visible) Activate(wasActive, false);
    return answer;
}

void InstallWindowMessageBoxes() { SetMessageBoxBackend(ShowBox); }
