// The help window: links followed by mouse and keyboard, the Back/Forward/Index toolbar,
// pages found in a later page folder, and links inside the shipped pages that lead
// nowhere.
#include "gui_fixture.h"
#include "platform/help_window.h"
#include "test_support.h"

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

namespace {
// Drives the help window through WinHelp and its click and key calls, then compares the page,
// title and tool states it reports. Expected links and titles are read from the same HTML files
// the window shows, so most page edits need no change here unless they remove a link or page a
// test names. Each fixture test begins with a reset window layer and the help folder installed,
// and quits the window before the layer is reset again. The plain link test opens no window and
// looks only at the files on disk.
const std::string kHelpDir = std::string(TAMSO_SOURCE_DIR) + "/help";

// A file that cannot be opened gives an empty string, not an error, so PageLinks then finds
// nothing in it.
std::string Read(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The relative page links of a page, in order (external links and anchors left out).
std::vector<std::string> PageLinks(const std::string& html) {
    std::vector<std::string> out;
    static const std::regex href("<a\\s[^>]*href=\"([^\"#:]+)(#[^\"]*)?\"");
    for (auto it = std::sregex_iterator(html.begin(), html.end(), href); it != std::sregex_iterator(); ++it)
        out.push_back((*it)[1].str());
    return out;
}

// With no page the search gives npos, and npos + 1 wraps to 0, so an empty page name stays empty.
std::string Shown() {
    std::string page = HelpWindowPage();
    return page.substr(page.find_last_of('/') + 1);
}

void Write(const std::string& path, const std::string& text) {
    // The temporary stream closes at the end of the statement, so the text is in the file before
    // the help window reads it.
    std::ofstream(path) << text;
}

class HelpWindowTest : public guitest::GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        InstallHelpWindow({kHelpDir});
    }
    void TearDown() override {
        // Quit comes before the layer reset, so a window left open by a test does not bring its
        // history into the next one.
        WinHelp(nullptr, "tamso.hlp", HELP_QUIT, 0);
        GuiTest::TearDown();
    }
};
} // namespace

TEST(HelpPages, EveryLinkLeadsToAPage) {
    for (const auto& entry : std::filesystem::directory_iterator(kHelpDir)) {
        if (entry.path().extension() != ".html") continue;
        // Links are resolved against the help folder itself, and EXPECT lets one run report each
        // broken link.
        for (const std::string& link : PageLinks(Read(entry.path())))
            EXPECT_TRUE(std::filesystem::is_regular_file(kHelpDir + "/" + link))
                << entry.path().filename() << " links to " << link;
    }
}

TEST_F(HelpWindowTest, EveryIndexLinkClickedShowsItsPageAndBackReturns) {
    ASSERT_TRUE(WinHelp(nullptr, "tamso.hlp", HELP_INDEX, 0));
    ASSERT_EQ(Shown(), "index.html");
    EXPECT_EQ(HelpWindowTitle(), "Tamso Help - Tamso Help");
    EXPECT_FALSE(HelpWindowToolEnabled("Back"));
    EXPECT_FALSE(HelpWindowToolEnabled("Forward"));
    EXPECT_TRUE(HelpWindowToolEnabled("Index"));

    // The set drops repeated links, and the index's link to itself is left out because following
    // it would not lead away from the page.
    std::set<std::string> topics;
    for (const std::string& link : PageLinks(Read(kHelpDir + "/index.html")))
        if (link != "index.html") topics.insert(link);
    // Without a lower bound, an unreadable index would give no links and the loop below would pass
    // without checking anything.
    ASSERT_GE(topics.size(), 30u);
    for (const std::string& link : topics) {
        ASSERT_TRUE(HelpWindowClickLink(link)) << link;
        EXPECT_EQ(Shown(), link);
        // The caption is the page's own title.
        std::string html = Read(kHelpDir + "/" + link);
        // 7 is the length of "<title>", so the text starts right after the tag.
        std::string title = html.substr(html.find("<title>") + 7);
        EXPECT_EQ(HelpWindowTitle(), title.substr(0, title.find("</title>"))) << link;
        // Going back also puts the index up again, where the next link has to be found.
        ASSERT_TRUE(HelpWindowClickTool("Back")) << link;
        EXPECT_EQ(Shown(), "index.html");
    }
}

TEST_F(HelpWindowTest, ToolbarWalksTheHistory) {
    ASSERT_TRUE(WinHelp(nullptr, "tamso.hlp", HELP_CONTEXT, 28));
    ASSERT_EQ(Shown(), "28.html");
    ASSERT_TRUE(HelpWindowClickLink("7.html"));
    ASSERT_EQ(Shown(), "7.html");
    ASSERT_TRUE(HelpWindowClickLink("55.html"));
    ASSERT_EQ(Shown(), "55.html");

    EXPECT_TRUE(HelpWindowClickTool("Back"));
    EXPECT_EQ(Shown(), "7.html");
    EXPECT_TRUE(HelpWindowClickTool("Back"));
    EXPECT_EQ(Shown(), "28.html");
    // The history is 28, 7, 55 and the position is now on its first entry, so the tool is disabled
    // and a click on it reports false.
    EXPECT_FALSE(HelpWindowToolEnabled("Back"));
    EXPECT_FALSE(HelpWindowClickTool("Back"));
    EXPECT_TRUE(HelpWindowClickTool("Forward"));
    EXPECT_EQ(Shown(), "7.html");
    EXPECT_TRUE(HelpWindowClickTool("Index"));
    EXPECT_EQ(Shown(), "index.html");
    // Index counts as a new visit: made from 7.html, it cuts off the 55.html that lay ahead.
    EXPECT_FALSE(HelpWindowToolEnabled("Forward"));

    // A Help button pressed while the window is open shows its topic in the same window.
    ASSERT_TRUE(WinHelp(nullptr, "tamso.hlp", HELP_CONTEXT, 65));
    EXPECT_EQ(Shown(), "65.html");
    EXPECT_TRUE(HelpWindowClickTool("Back"));
    EXPECT_EQ(Shown(), "index.html");
}

TEST_F(HelpWindowTest, KeyboardAlone) {
    ASSERT_TRUE(WinHelp(nullptr, "tamso.hlp", HELP_CONTEXT, 28));
    // Tab moves over the links in page order (Contents first); Enter follows one.
    std::vector<std::string> links = PageLinks(Read(kHelpDir + "/28.html"));
    ASSERT_GE(links.size(), 2u);
    ASSERT_EQ(links[0], "index.html");
    // The first Tab lands on links[0], the index, and the second on links[1], which Return then
    // follows.
    HelpWindowPressKey("Tab");
    HelpWindowPressKey("Tab");
    HelpWindowPressKey("Return");
    ASSERT_EQ(Shown(), links[1]);
    HelpWindowPressKey("Alt+Left");
    EXPECT_EQ(Shown(), "28.html");
    HelpWindowPressKey("Alt+Right");
    EXPECT_EQ(Shown(), links[1]);
    HelpWindowPressKey("Alt+Home");
    EXPECT_EQ(Shown(), "index.html");
    HelpWindowPressKey("Esc");
    // Messages the close left in the queue are run before the window's state is read.
    guitest::Drain();
    EXPECT_FALSE(HelpWindowVisible());
    EXPECT_EQ(HelpWindowPage(), "");
    // Opened again after closing: a fresh window on the asked page.
    ASSERT_TRUE(WinHelp(nullptr, "tamso.hlp", HELP_CONTEXT, 9));
    EXPECT_TRUE(HelpWindowVisible());
    EXPECT_EQ(Shown(), "9.html");
    // The visits made before Esc are gone, so the reopened window has nothing to go back to.
    EXPECT_FALSE(HelpWindowToolEnabled("Back"));
}

TEST_F(HelpWindowTest, PagesFromLaterFoldersAndMissingPages) {
    std::string first = testsupport::TempDir("help-first"), second = testsupport::TempDir("help-second");
    const std::string head = "<html><head><title>";
    // other.html exists only in the second folder and gone.html in neither.
    Write(first + "/index.html", head + "Start</title></head><body><h1>Start</h1>"
                                        "<p><a href=\"other.html\">other</a> and "
                                        "<a href=\"gone.html\">gone</a></p></body></html>");
    Write(second + "/other.html", head + "Other</title></head><body><h1>Other</h1></body></html>");
    InstallHelpWindow({first, second});

    ASSERT_TRUE(WinHelp(nullptr, "tamso.hlp", HELP_CONTEXT, 4321)); // no page: the index
    ASSERT_EQ(HelpWindowPage(), first + "/index.html");
    // The click succeeds because the page has this link, even though its target is missing.
    ASSERT_TRUE(HelpWindowClickLink("gone.html"));
    EXPECT_EQ(HelpWindowPage(), first + "/index.html"); // stays, and says why on the status bar
    EXPECT_TRUE(HelpWindowVisible());
    ASSERT_TRUE(HelpWindowClickLink("other.html"));
    EXPECT_EQ(HelpWindowPage(), second + "/other.html");
    EXPECT_EQ(HelpWindowTitle(), "Other");
    // This one fails because the page now shown has no such link.
    EXPECT_FALSE(HelpWindowClickLink("nowhere.html"));
}
