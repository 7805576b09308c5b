// Test entry: message boxes never block (unscripted ones take the default button), the
// configuration folder is a fresh temporary one, never the user's own, and the busy host
// is the tests' own.
#include "platform/busy_host.h"
#include "platform/kernel.h"
#include "platform/steering.h"
#include "test_support.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    steering::SetMessageBoxesHeadless(true);
    SetWindowsDirectoryOverride(testsupport::TempDir("config"));
    testsupport::InstallTestBusyHost();
    return RUN_ALL_TESTS();
}
