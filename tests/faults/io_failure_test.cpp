// The programs on a system that fails them part way, as a failing disk or a
// network file system does: a read that fails in the middle of a file, and
// a close of standard output that reports a write lost before it.  The
// failures come from the library failing_io preloaded into the program,
// which only this build's own Linux programs, run directly, can take: the
// builds for other machines and the runs under wine skip these tests.

#include "fault_support.h"

#include <cstdlib>
#include <optional>
#include <tuple>
#include <utility>

namespace {

const std::string failing_io_library = FAILING_IO_LIBRARY;

using Settings = std::vector<std::pair<std::string, std::string>>;
using Lines = std::vector<std::string>;

// Runs program with failing_io preloaded, set up by settings.
ProgramResult run_failing(const std::string& program, const std::vector<std::string>& arguments,
                          const FixtureDirectory& directory, Settings settings, const std::string& output_path = "")
{
    settings.emplace_back("LD_PRELOAD", failing_io_library);
    for (const auto& [name, value] : settings)
        setenv(name.c_str(), value.c_str(), 1);
    TimedRun run = run_keeping_inputs(program, arguments, directory, output_path);
    for (const auto& [name, value] : settings)
        unsetenv(name.c_str());
    return run.result;
}

// Reads of file fail once after bytes of it have come.
ProgramResult run_with_read_failure(const std::string& program, const std::vector<std::string>& arguments,
                                    const FixtureDirectory& directory, const std::string& file, std::size_t after)
{
    return run_failing(program, arguments, directory,
                       {{"FAILING_READ_FILE", file}, {"FAILING_READ_AFTER", std::to_string(after)}});
}

class FailingSystem : public testing::Test {
protected:
    void SetUp() override
    {
        if (failing_io_library.empty())
            GTEST_SKIP() << "no failing_io library: the programs are not this machine's own Linux programs";
    }
};

template <typename Case>
class FailingSystemCases : public FailingSystem, public testing::WithParamInterface<Case> {
};

// The error report of a read failure in MEMBERS or MENUS, and its note.
std::string read_error_report(const std::string& file)
{
    return crlf_lines({"", "? Error: File system error in file " + file, "  Error Code 1131, Status  001F",
                       "  TALVORK: " + file + ": Input/output error"});
}

std::string read_error_note(const std::string& file)
{
    return "TALVORK: " + file + ": Input/output error\n";
}

const std::string menus = crlf_lines({"GROUPS", "MF"});

class MenusReadFailure : public FailingSystemCases<std::size_t> { };

// However much of the second line came, the letters are not to be trusted.
TEST_P(MenusReadFailure, IsAFileSystemError)
{
    FixtureDirectory directory;
    directory.write("MENUS", menus);
    directory.write("MEMBERS", two_members);
    directory.write("MULTIPLE.1", questionnaire);
    ProgramResult result = run_with_read_failure(talvork_program, {"/2"}, directory, "MENUS", GetParam());
    EXPECT_EQ(result.output, read_error_report("MENUS"));
    EXPECT_EQ(result.errors, read_error_note("MENUS"));
    EXPECT_EQ(result.status, 1);
}

INSTANTIATE_TEST_SUITE_P(Offsets, MenusReadFailure, testing::Values(0, 5, 8, 9, 10, 11));

// A failure after the second line's end is never met: the report reads no
// further.
TEST_F(FailingSystem, MenusReadFailureAfterTheSecondLineIsNeverMet)
{
    FixtureDirectory directory;
    directory.write("MENUS", menus);
    directory.write("MEMBERS", two_members);
    directory.write("MULTIPLE.1", questionnaire);
    ProgramResult result = run_with_read_failure(talvork_program, {"/2"}, directory, "MENUS", menus.size());
    expect_report(result.output,
                  crlf_lines({"2 active callers", "", "", "*** MULTIPLE.1 ***", "", "Do you like the board?",
                              "   1M/100%   0F/ 0%    A. Yes", "   0M/ 0%    1F/100%   B. No", ""}));
    EXPECT_EQ(result.errors, "");
    EXPECT_EQ(result.status, 0);
}

// 1100 records of 256 bytes with their line ends: more than one read of
// the report's 256 KiB buffer.
const std::string many_members = repeated_text(member_record('M', 'T', {{1, "A"}}) + "\r\n", 1100);

class MembersReadFailure : public FailingSystemCases<std::size_t> { };

// Whatever was counted, the count is not complete.
TEST_P(MembersReadFailure, IsAFileSystemError)
{
    FixtureDirectory directory;
    directory.write("MEMBERS", many_members);
    directory.write("MULTIPLE.1", questionnaire);
    ProgramResult result = run_with_read_failure(talvork_program, {}, directory, "MEMBERS", GetParam());
    EXPECT_EQ(result.output, read_error_report("MEMBERS"));
    EXPECT_EQ(result.errors, read_error_note("MEMBERS"));
    EXPECT_EQ(result.status, 1);
}

// At the start, inside the first record, before and between its CR and LF,
// after its line end, at the end of the first read and after it, inside
// the last line end and after it.
INSTANTIATE_TEST_SUITE_P(Offsets, MembersReadFailure,
                         testing::Values(0, 100, 254, 255, 256, 262'144, 262'150, 281'599, 281'600));

struct PartFileCase {
    const char* name;
    std::string part1;
    std::size_t after;
    std::optional<Lines> section;  // nothing when the section is left out
};

class PartFileReadFailure : public FailingSystemCases<PartFileCase> { };

// The section ends after the last line read whole, the report goes on, a
// note names the file, and the exit status says the report is incomplete.
TEST_P(PartFileReadFailure, EndsTheSectionWithANote)
{
    const PartFileCase& c = GetParam();
    FixtureDirectory directory;
    directory.write("MEMBERS", two_members);
    directory.write("MULTIPLE.1", c.part1);
    directory.write("MULTIPLE.2", crlf_lines({"1", "   A. Later part", "&X"}));
    ProgramResult result = run_with_read_failure(talvork_program, {}, directory, "MULTIPLE.1", c.after);
    std::vector<std::string> expected{"2 active callers", ""};
    if (c.section) {
        std::vector<std::string> part1 = section('1', *c.section);
        expected.insert(expected.end(), part1.begin(), part1.end());
    }
    std::vector<std::string> part2 = section('2', {"   0    %   A. Later part", ""});
    expected.insert(expected.end(), part2.begin(), part2.end());
    expect_report(result.output, crlf_lines(expected));
    EXPECT_EQ(result.errors, "TALVORK: MULTIPLE.1: Input/output error\n");
    EXPECT_EQ(result.status, 1);
}

// questionnaire: "1", "Do you like the board?" from byte 3, "   A. Yes"
// from 27, "   B. No" from 38, "&X" from 48, 52 bytes in all.
const std::vector<std::string> whole_part1 = {"Do you like the board?", "   1  50%   A. Yes", "   1  50%   B. No", ""};

// A header and text lines of 50 bytes each, from byte 3 to beyond the
// first read of 262,144 bytes.
std::vector<std::string> text_lines(int count)
{
    std::vector<std::string> lines;
    for (int i = 0; i < count; ++i) {
        std::string line = "Text line " + std::to_string(i);
        lines.push_back(line + std::string(48 - line.size(), '.'));
    }
    return lines;
}

std::vector<std::string> with_header(std::vector<std::string> lines)
{
    lines.insert(lines.begin(), "1");
    return lines;
}

const Lines title_only = {};

INSTANTIATE_TEST_SUITE_P(
    Cases, PartFileReadFailure,
    testing::Values(PartFileCase{"AtTheStart", questionnaire, 0, std::nullopt},
                    PartFileCase{"InsideTheHeader", questionnaire, 1, title_only},
                    PartFileCase{"InsideAText", questionnaire, 10, title_only},
                    PartFileCase{"BetweenCarriageReturnAndLineFeed", questionnaire, 26, title_only},
                    PartFileCase{"AfterALineEnd", questionnaire, 27, Lines{"Do you like the board?"}},
                    PartFileCase{"InsideAnAnswer", questionnaire, 40,
                                 Lines{"Do you like the board?", "   1  50%   A. Yes"}},
                    PartFileCase{"AfterTheLastLineEnd", questionnaire, 52, whole_part1},
                    PartFileCase{"AtTheEndOfTheFirstRead", crlf_lines(with_header(text_lines(6000))), 262'144,
                                 text_lines((262'144 - 3) / 50)},
                    PartFileCase{"AfterTheFirstRead", crlf_lines(with_header(text_lines(6000))), 262'144 + 60,
                                 text_lines((262'144 + 60 - 3) / 50)}),
    CaseName());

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
const std::string two_callers = "Log opened\r\n" + jane
    + crlf_lines(jane_lines("From: BOB STONE 77", "Subject: New Caller/FIRST CALL", {"a", "b", "c", "d"}));
// Jane Doe's record takes 154 bytes; 3000 of them run on far beyond the
// first read of 262,144 bytes.
const std::string many_callers = repeated_text(jane, 3000);
// 20,000 of them, 3,080,000 bytes, a log the tools scan in threads, in
// chunks of 256 KiB: the second chunk's end, at 524,288, cuts the record
// from 524,216 (3,404 * 154).
const std::string log_in_chunks = repeated_text(jane, 20000);

class LogReadFailure : public FailingSystemCases<LogCase> { };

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

INSTANTIATE_TEST_SUITE_P(
    Cases, LogReadFailure,
    testing::Values(LogCase{"AtTheStart", two_callers, 0, "", ""},
                    LogCase{"InsideTheFirstMarker", two_callers, 13, "", ""},
                    LogCase{"InsideAFromLine", two_callers, 25, "", ""},
                    LogCase{"InsideTheLastDetailLine", two_callers, 160, "", ""},
                    LogCase{"BetweenCarriageReturnAndLineFeed", two_callers, 165, "", ""},
                    LogCase{"AtTheEndOfARecord", two_callers, 166, jane_export, jane_list},
                    LogCase{"InsideTheNextMarker", two_callers, 167, jane_export, jane_list},
                    LogCase{"AtTheEndOfTheLog", two_callers, 273, jane_export + bob_export, jane_list + bob_list},
                    LogCase{"AtTheLastRecordEndInTheFirstRead", many_callers, 1702 * jane.size(),
                            repeated_text(jane_export, 1702), repeated_text(jane_list, 1702)},
                    LogCase{"AtTheEndOfTheFirstRead", many_callers, 262'144, repeated_text(jane_export, 1702),
                            repeated_text(jane_list, 1702)},
                    LogCase{"AtTheFirstRecordEndAfterTheFirstRead", many_callers, 1703 * jane.size(),
                            repeated_text(jane_export, 1703), repeated_text(jane_list, 1703)},
                    LogCase{"AtAChunkEndInARecordOfALogScannedInThreads", log_in_chunks, 524'288,
                            repeated_text(jane_export, 3404), repeated_text(jane_list, 3404)},
                    LogCase{"AfterAChunkEndInARecordOfALogScannedInThreads", log_in_chunks, 524'300,
                            repeated_text(jane_export, 3404), repeated_text(jane_list, 3404)},
                    LogCase{"AtTheEndOfALogScannedInThreads", log_in_chunks, 3'080'000,
                            repeated_text(jane_export, 20000), repeated_text(jane_list, 20000)}),
    CaseName());

struct CloseCase {
    const char* name;
    std::string program;
    std::vector<std::string> arguments;
    std::string program_name;
};

class CloseOfStandardOutput : public FailingSystemCases<CloseCase> { };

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

INSTANTIATE_TEST_SUITE_P(Programs, CloseOfStandardOutput,
                         testing::Values(CloseCase{"Report", talvork_program, {}, "TALVORK"},
                                         CloseCase{"Help", talvork_program, {"--help"}, "TALVORK"},
                                         CloseCase{"Export", ncexport_program, {}, "ncexport"},
                                         CloseCase{"List", nclist_program, {}, "nclist"},
                                         CloseCase{"Version", nclist_program, {"--version"}, "nclist"}),
                         CaseName());

// The first failure is the one to report: a write that found the disk full,
// not the close after it that failed as well.
TEST_P(CloseOfStandardOutput, AfterAFullDiskReportsTheFullDisk)
{
    const CloseCase& c = GetParam();
    FixtureDirectory directory;
    directory.write("MEMBERS", two_members);
    directory.write("MULTIPLE.1", questionnaire);
    directory.write("realname", jane);
    ProgramResult result = run_failing(c.program, c.arguments, directory, {{"FAILING_CLOSE", "1"}}, "/dev/full");
    EXPECT_EQ(result.errors, c.program_name + ": write error: No space left on device\n");
    EXPECT_EQ(result.status, 1);
}

// Where time_t cannot hold the date, the report says so rather than print
// a heading of 1969.
TEST_F(FailingSystem, ClockThatCannotBeReadStopsTheReport)
{
    FixtureDirectory directory;
    directory.write("MEMBERS", two_members);
    directory.write("MULTIPLE.1", questionnaire);
    ProgramResult result = run_failing(talvork_program, {}, directory, {{"FAILING_CLOCK", "1"}});
    EXPECT_EQ(result.output,
              crlf_lines({"", "? Error: System clock error", "  Error Code 1131, Status  001F",
                          "  TALVORK: Value too large for defined data type"}));
    EXPECT_EQ(result.errors, "TALVORK: Value too large for defined data type\n");
    EXPECT_EQ(result.status, 1);
}

}
