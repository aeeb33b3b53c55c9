// The programs on a system that fails them part way, as a failing disk or a
// network file system does: a read that fails in the middle of a file, and
// a close of standard output that reports a write lost before it.  The
// failures come from the library failing_io preloaded into the program,
// which only this build's own Linux programs, run directly, can take: the
// builds for other machines and the runs under wine skip these tests.

#include "fault_support.h"

#include <cstdlib>
#include <tuple>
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

// Reads of file fail once after bytes have come.
ProgramResult run_with_read_failure(const std::string& program, const std::vector<std::string>& arguments,
                                    const FixtureDirectory& directory, const std::string& file, std::size_t after)
{
    return run_failing(program, arguments, directory,
                       {{"FAILING_READ_FILE", file}, {"FAILING_READ_AFTER", std::to_string(after)}});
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

struct LogCase {
    const char* name;
    std::string log;
    std::size_t after;
    std::string export_output;
    std::string list_output;
};

// A line before the first record; Jane Doe's record from byte 12 (its From
// line from 15, its last line from 151), Bob Stone's from 166, 273 bytes
// in all.
const std::string bob_export = "BOB STONE\t77\t03/15/93\ta\tb\tc\td\tFIRST CALL\tNEW\r\n";
const std::string bob_list = "#77 a/b/c/d\r\n";
const std::string two_callers =
    "Log opened\r\n" + jane
    + crlf_lines(jane_lines("From: BOB STONE 77", "Subject: New Caller/FIRST CALL", {"a", "b", "c", "d"}));
// Jane Doe's record takes 154 bytes; 3000 of them run on far beyond the
// first read of 262,144 bytes.
const std::string many_callers = repeated_text(jane, 3000);

class LogReadFailure : public FailingSystem<LogCase> { };

// No record that the failure cut short is written, nor left out with a
// note: the tools stop there and say why.
TEST_P(LogReadFailure, EndsTheScanBeforeTheRecordItCuts)
{
    const LogCase& c = GetParam();
    FixtureDirectory directory;
    directory.write("realname", c.log);
    for (const auto& [program, name, expected] : {std::tuple{ncexport_program, "ncexport", c.export_output},
                                                  std::tuple{nclist_program, "nclist", c.list_output}}) {
        ProgramResult result = run_with_read_failure(program, {}, directory, "realname", c.after);
        EXPECT_EQ(result.output, expected) << name;
        EXPECT_EQ(result.errors, std::string(name) + ": cannot read realname: Input/output error\n");
        EXPECT_EQ(result.status, 1) << name;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, LogReadFailure, testing::Values(
    LogCase{"AtTheStart", two_callers, 0, "", ""},
    LogCase{"InsideTheFirstMarker", two_callers, 13, "", ""},
    LogCase{"InsideAFromLine", two_callers, 25, "", ""},
    LogCase{"InsideTheLastDetailLine", two_callers, 160, "", ""},
    LogCase{"BetweenCarriageReturnAndLineFeed", two_callers, 165, "", ""},
    LogCase{"AtTheEndOfARecord", two_callers, 166, jane_export, jane_list},
    LogCase{"InsideTheNextMarker", two_callers, 167, jane_export, jane_list},
    LogCase{"AtTheEndOfTheLog", two_callers, 273, jane_export + bob_export, jane_list + bob_list},
    LogCase{"AtTheLastRecordEndInTheFirstRead", many_callers, 1702 * 154, repeated_text(jane_export, 1702),
            repeated_text(jane_list, 1702)},
    LogCase{"AtTheEndOfTheFirstRead", many_callers, 262'144, repeated_text(jane_export, 1702),
            repeated_text(jane_list, 1702)},
    LogCase{"AtTheFirstRecordEndAfterTheFirstRead", many_callers, 1703 * 154, repeated_text(jane_export, 1703),
            repeated_text(jane_list, 1703)}),
    CaseName());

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
