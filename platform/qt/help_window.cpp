// The help window behind WinHelp: HELP_INDEX shows index.html, HELP_CONTEXT n shows
// n.html (the index when that page is missing), HELP_QUIT closes the window. Links
// between pages are followed inside the window.
#include "platform/help_window.h"

#include "platform/win_messages.h"
#include "platform/win_user.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QPointer>
#include <QString>
#include <QTextBrowser>
#include <QUrl>

namespace {
std::vector<std::string> directories;
QPointer<QTextBrowser> window;
std::string shownPage;

std::string FindPage(const std::string& name) {
    for (const std::string& dir : directories) {
        std::string path = dir + "/" + name;
        if (QFileInfo(QString::fromStdString(path)).isFile()) return path;
    }
    return "";
}

void Close() {
    if (window) {
        window->close();
        delete window.data();
    }
    shownPage.clear();
}

bool Show(const std::string& path) {
    if (!window) {
        window = new QTextBrowser;
        window->setWindowTitle("Tamso Help");
        window->setOpenExternalLinks(true);
        window->resize(620, 520);
        QStringList paths;
        for (const std::string& dir : directories)
            paths << QString::fromStdString(dir);
        window->setSearchPaths(paths);
    }
    window->setSource(QUrl::fromLocalFile(QString::fromStdString(path)));
    shownPage = path;
    window->show();
    if (QGuiApplication::platformName() != "offscreen") window->raise();
    return true;
}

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
} // namespace

void InstallHelpWindow(const std::vector<std::string>& pageDirs) {
    directories = pageDirs;
    SetWinHelpBackend(HelpBackend);
}

std::string HelpWindowPage() {
    return window ? shownPage : std::string();
}
bool HelpWindowVisible() {
    return window && window->isVisible();
}
