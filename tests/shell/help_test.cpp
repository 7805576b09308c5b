// The help pages and the help window: an index and one page per topic number the
// dialogs use, opened by WinHelp and closed at exit.
#include "platform/help_window.h"
#include "shell/commands.h"
#include "shell/help.h"
#include "shell_fixture.h"

#include <fstream>
#include <sstream>

namespace {
// The page test walks this list, not the help folder, so a new topic is checked only once its
// number is added here.
const int kTopics[] = {7,  9,  10, 14, 15, 25, 27, 28, 32, 39, 40, 42, 43, 44, 47, 48,
                       49, 50, 51, 55, 61, 62, 63, 65, 66, 68, 71, 73, 75, 76, 78, 94};

// A page that cannot be opened comes back as an empty string, which the callers treat as missing.
std::string Page(const std::string& name) {
    std::ifstream in(std::string(TAMSO_SOURCE_DIR) + "/help/" + name);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}
} // namespace

TEST(HelpPages, EveryTopicHasAPageAndTheIndexLinksIt) {
    std::string index = Page("index.html");
    ASSERT_FALSE(index.empty());
    for (int topic : kTopics) {
        std::string name = std::to_string(topic) + ".html";
        std::string page = Page(name);
        EXPECT_FALSE(page.empty()) << name;
        EXPECT_NE(page.find("<h1>"), std::string::npos) << name;
        EXPECT_NE(page.find("href=\"index.html\""), std::string::npos) << name;
        // The opening quote is part of the search, so a link to 47.html does not count as one to
        // 7.html.
        EXPECT_NE(index.find("href=\"" + name + "\""), std::string::npos) << name;
    }
}

using HelpWindow = ShellTest;

TEST_F(HelpWindow, OpensTopicsAndTheIndexAndClosesAtExit) {
    OpenHelpTopic(48);
    EXPECT_TRUE(HelpWindowVisible());
    // Only the end of the path is compared, since the folder depends on where the program runs:
    // "/48.html" has 8 characters and "/index.html" has 11.
    EXPECT_EQ(HelpWindowPage().substr(HelpWindowPage().size() - 8), "/48.html");
    // Must hold before back() is called, which needs a list that is not empty.
    ASSERT_FALSE(steering::HelpCalls().empty());
    EXPECT_EQ(steering::HelpCalls().back().command, HELP_CONTEXT);
    EXPECT_EQ(steering::HelpCalls().back().data, 48u);

    OpenHelpTopic(12345); // no such page: the index
    EXPECT_EQ(HelpWindowPage().substr(HelpWindowPage().size() - 11), "/index.html");
    DispatchCommand(kCmdHelpKey, 0);
    EXPECT_EQ(HelpWindowPage().substr(HelpWindowPage().size() - 11), "/index.html");
    EXPECT_TRUE(helpUsed);

    DispatchCommand(kCmdExit, 0); // exit closes the help window
    EXPECT_FALSE(HelpWindowVisible());
    EXPECT_EQ(HelpWindowPage(), "");
    // The last call recorded has to be the quit, so nothing opens help again during the exit.
    EXPECT_EQ(steering::HelpCalls().back().command, HELP_QUIT);
}
