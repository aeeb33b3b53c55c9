// The processors that a cgroup v2 CPU quota leaves the programs, read from
// a made-up root directory: a test cannot set a quota on itself.
#include "case_name.h"
#include "fixture_directory.h"
#include "system.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace {

struct QuotaCase {
    std::string name;
    // /proc/self/cgroup, or nothing for no such file.
    const char* cgroups;
    // Each cgroup's directory under /sys/fs/cgroup and its cpu.max.
    std::vector<std::pair<std::string, std::string>> cpu_max;
    // Zero stands for no usable quota: none set, no file to read, or a line that cannot be
    // understood.
    int processors;
};

class CpuQuota : public testing::TestWithParam<QuotaCase> { };

TEST_P(CpuQuota, GivesTheLeastQuotaRoundedUp)
{
    const QuotaCase& c = GetParam();
    FixtureDirectory root;
    std::filesystem::create_directories(root.path() / "proc/self");
    // Null leaves the file out altogether, which an empty string would not do: that would write an
    // empty file.
    if (c.cgroups != nullptr)
        root.write("proc/self/cgroup", c.cgroups);
    for (const auto& [group, cpu_max] : c.cpu_max) {
        // The group is joined as a string because it starts with '/': path's operator/ would take
        // "/app" for an absolute path and discard the root before it. An empty group gives
        // sys/fs/cgroup itself.
        std::filesystem::path directory = root.path() / ("sys/fs/cgroup" + group);
        // Makes the parents too, without a cpu.max: for /a/b/c the directory /a/b exists but has
        // no such file, and the search must go on past it to /a.
        std::filesystem::create_directories(directory);
        // Made relative again because write() is given names below the root, as with
        // proc/self/cgroup above; for /app this is sys/fs/cgroup/app/cpu.max.
        std::filesystem::path file = std::filesystem::relative(directory / "cpu.max", root.path());
        root.write(file.string(), cpu_max);
    }
    EXPECT_EQ(cpu_quota_processors(root.path().c_str()), c.processors);
}

// A quota is the first number divided by the second, rounded up: 150000 / 100000 is 1.5 and gives
// 2, and 20000 / 100000 gives 1, not 0. Of the groups from the process's own up to the root the
// least counts, so 8 below 3 gives 3, as does 3 below 8. "max" sets no limit of its own but does
// not hide one further up.
INSTANTIATE_TEST_SUITE_P(
    Cases, CpuQuota,
    testing::Values(
        QuotaCase{"NoLimit", "0::/user.slice/app\n", {{"/user.slice/app", "max 100000\n"}}, 0},
        QuotaCase{"AFifthOfAProcessorIsOne", "0::/app\n", {{"/app", "20000 100000\n"}}, 1},
        QuotaCase{"OneAndAHalfIsTwo", "0::/app\n", {{"/app", "150000 100000\n"}}, 2},
        QuotaCase{"ExactlyFour", "0::/app\n", {{"/app", "400000 100000\n"}}, 4},
        QuotaCase{"OtherPeriod", "0::/app\n", {{"/app", "30000 10000"}}, 3},
        QuotaCase{"AboveTheProcessesOwnGroup",
                  "0::/slice/app\n",
                  {{"/slice", "100000 100000\n"}, {"/slice/app", "max 100000\n"}},
                  1},
        QuotaCase{"TheLeastOnTheWayUp",
                  "0::/slice/app\n",
                  {{"/slice", "300000 100000\n"}, {"/slice/app", "800000 100000\n"}},
                  3},
        QuotaCase{
            "TheLeastBelow", "0::/slice/app\n", {{"/slice", "800000 100000\n"}, {"/slice/app", "300000 100000\n"}}, 3},
        QuotaCase{"GroupsWithoutTheFileBetween", "0::/a/b/c\n", {{"/a", "250000 100000\n"}, {"/a/b/c", "max 1\n"}}, 3},
        // A container sees its own group as the root.
        QuotaCase{"ContainerRoot", "0::/\n", {{"", "50000 100000\n"}}, 1},
        QuotaCase{"AmongVersionOneLines",
                  "12:cpu,cpuacct:/x\n0::/app\n1:name=systemd:/x\n",
                  {{"/app", "200000 100000\n"}},
                  2},
        QuotaCase{"VersionOneOnly", "4:cpu:/app\n", {{"/app", "20000 100000\n"}}, 0},
        QuotaCase{"NoCgroupFile", nullptr, {{"", "20000 100000\n"}}, 0},
        QuotaCase{"NoPeriod", "0::/app\n", {{"/app", "20000\n"}}, 0},
        QuotaCase{"ZeroPeriod", "0::/app\n", {{"/app", "20000 0\n"}}, 0},
        QuotaCase{"NotANumber", "0::/app\n", {{"/app", "lots 100000\n"}}, 0},
        QuotaCase{"MoreAfterThePeriod", "0::/app\n", {{"/app", "20000 100000 7\n"}}, 0}),
    CaseName());

}
