// The programs on a system that fails them part way, as a failing disk or a
// network file system does: a read that fails in the middle of a file, and
// a close of standard output that reports a write lost before it.  The
// failures come from the library failing_io preloaded into the program,
// which only this build's own Linux programs, run directly, can take: the
// builds for other machines and the runs under wine skip these tests.

#include "fault_support.h"

#include <cstdlib>
#include <utility>

namespace {

const std::string failing_io_library = FAILING_IO_LIBRARY;

using Settings = std::vector<std::pair<std::string, std::string>>;

// Runs program with failing_io preloaded, set up by settings.
ProgramResult run_failing(const std::string& program, const std::vector<std::string>& arguments,
                          const FixtureDirectory& directory, Settings settings)
{
    settings.emplace_back("LD_PRELOAD", failing_io_library);
    for (const auto& [name, value] : settings)
        setenv(name.c_str(), value.c_str(), 1);
    TimedRun run = run_keeping_inputs(program, arguments, directory);
    for (const auto& [name, value] : settings)
        unsetenv(name.c_str());
    return run.result;
}

template <typename Case>
class FailingSystem : public testing::TestWithParam<Case> {
protected:
    void SetUp() override
    {
        if (failing_io_library.empty())
            GTEST_SKIP() << "no failing_io library: the programs are not this machine's own Linux programs";
    }
};

struct CloseCase {
    const char* name;
    std::string program;
    std::vector<std::string> arguments;
    std::string program_name;
};

class CloseOfStandardOutput : public FailingSystem<CloseCase> { };

// NFS, some FUSE file systems and quotas report a failed write only when
// the file is closed.
TEST_P(CloseOfStandardOutput, ThatFailsIsAWriteError)
{
    const CloseCase& c = GetParam();
    FixtureDirectory directory;
    directory.write("MEMBERS", two_members);
    directory.write("MULTIPLE.1", questionnaire);
    directory.write("realname", jane);
    ProgramResult result = run_failing(c.program, c.arguments, directory, {{"FAILING_CLOSE", "1"}});
    EXPECT_EQ(result.errors, c.program_name + ": write error: Input/output error\n");
    EXPECT_EQ(result.status, 1);
}

INSTANTIATE_TEST_SUITE_P(Programs, CloseOfStandardOutput, testing::Values(
    CloseCase{"Report", talvork_program, {}, "TALVORK"},
    CloseCase{"Help", talvork_program, {"--help"}, "TALVORK"},
    CloseCase{"Export", ncexport_program, {}, "ncexport"},
    CloseCase{"List", nclist_program, {}, "nclist"},
    CloseCase{"Version", nclist_program, {"--version"}, "nclist"}),
    CaseName());

}
