// The usable CPU count follows the affinity mask that taskset sets, not the machine.
#include "platform/cpu_count.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <sched.h>
#include <string>
#include <unistd.h>

namespace {
std::string Self() {
    char path[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    return n > 0 ? std::string(path, size_t(n)) : std::string();
}
} // namespace

// Run alone, the count is the affinity mask's (or fewer, under a cgroup quota); run by
// the test below under taskset, it is what that test expects.
TEST(UsableCpuCount, IsTheAffinityMask) {
    if (const char* expected = std::getenv("TAMSO_EXPECTED_CPUS")) {
        EXPECT_EQ(UsableCpuCount(), std::atoi(expected));
        return;
    }
    cpu_set_t set;
    ASSERT_EQ(sched_getaffinity(0, sizeof set, &set), 0);
    EXPECT_GE(UsableCpuCount(), 1);
    EXPECT_LE(UsableCpuCount(), CPU_COUNT(&set));
}

TEST(UsableCpuCount, FollowsTaskset) {
    if (!testsupport::HaveTool("taskset")) GTEST_SKIP() << "no taskset";
    cpu_set_t set;
    ASSERT_EQ(sched_getaffinity(0, sizeof set, &set), 0);
    if (!CPU_ISSET(0, &set) || !CPU_ISSET(1, &set)) GTEST_SKIP() << "CPUs 0 and 1 not ours";
    const std::string run = "env TAMSO_EXPECTED_CPUS=2 taskset -c 0-1 " + Self() +
                            " --gtest_filter=UsableCpuCount.IsTheAffinityMask";
    EXPECT_EQ(testsupport::Run(run), 0);
    EXPECT_EQ(testsupport::Run("env TAMSO_EXPECTED_CPUS=1 taskset -c 1 " + Self() +
                               " --gtest_filter=UsableCpuCount.IsTheAffinityMask"),
              0);
}
