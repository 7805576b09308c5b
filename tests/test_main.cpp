// Test entry: message boxes never block (unscripted ones take the default button), and
// the configuration folder is a fresh temporary one, never the user's own.
#include "platform/kernel.h"
#include "platform/steering.h"
#include "test_support.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    steering::SetMessageBoxesHeadless(true);
    SetWindowsDirectoryOverride(testsupport::TempDir("config"));
    return RUN_ALL_TESTS();
}
