// Test entry: message boxes never block (unscripted ones take the default button), the
// configuration folder is a fresh temporary one, never the user's own, and the busy host
// and the program hosts are the tests' own. "--interface-scale=N" runs the window layer at
// that interface scale (the environment is never asked).
#include "platform/busy_host.h"
#include "platform/interface_scale.h"
#include "platform/kernel.h"
#include "platform/steering.h"
#include "fake_hosts.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace {
// Every test starts with fresh fakes; a test of the desktop replaces them with the
// desktop's own hosts when it starts the program.
struct FreshHosts : ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { fakes::InstallFakeHosts(); }
};
} // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    for (int i = 1; i < argc; ++i)
        if (!std::strncmp(argv[i], "--interface-scale=", 18)) RequestInterfaceScale({std::atoi(argv[i] + 18)});
    steering::SetMessageBoxesHeadless(true);
    SetWindowsDirectoryOverride(testsupport::TempDir("config"));
    testsupport::InstallTestBusyHost();
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshHosts);
    return RUN_ALL_TESTS();
}
