// The command-line busy host: Ctrl+C is answered as "stop" once by the next step or poll,
// and the tool can tell afterwards that it was cancelled.
#include "cli/cli.h"
#include "platform/busy_host.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <csignal>

namespace {

TEST(CliBusyHost, InterruptStopsTheNextStepOnce) {
    InstallCliBusyHost(false);
    SetBusyName("big.ppm");
    BeginProgress();
    EXPECT_TRUE(ProgressStep(1, 10));
    EXPECT_FALSE(SequenceCancelled());
    std::raise(SIGINT); // handled: the test goes on
    EXPECT_FALSE(ProgressStep(2, 10));
    EXPECT_TRUE(SequenceCancelled());
    EXPECT_TRUE(ProgressStep(3, 10));
    std::raise(SIGINT);
    EXPECT_FALSE(PollMessages());
    EXPECT_TRUE(PollMessages());
    EndProgress();
    std::signal(SIGINT, SIG_DFL);
    testsupport::InstallTestBusyHost();
}

} // namespace
