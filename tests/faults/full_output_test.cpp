/*
 * Runs the programs with an output stream that cannot be written and checks the exit status and
 * the messages left on the other stream. Each of the three groups pairs a struct of inputs and
 * expectations with a parameterized test, which writes the input files into a fresh directory,
 * runs one program there and compares the result. The first sends standard output to /dev/full,
 * the second standard error, and the third starts the program with standard output closed. On
 * Linux, /dev/full can be opened, but each write of data to it fails with ENOSPC.
 */
#include "fault_support.h"

#include <cerrno>
#include <cstring>
#include <utility>

namespace {

using Files = std::vector<std::pair<std::string, std::string>>;

struct FullOutputCase {
    const char* name;
    std::string program;
    std::vector<std::string> arguments;
    Files files;
    // The prefix of the write error message, spelled as the program prints it: TALVORK in
    // capitals, the log tools in small letters.
    std::string program_name;
    std::string notes = {};  // on standard error before the write error
};

// Output far beyond what the programs buffer, so that writing fails in the
// middle of the run and not only at its end.
const std::string long_questionnaire =
    "1\r\n" + repeated_text("A line of text that the report prints as it is.\r\n", 5000);
// 3,000 records of 154 bytes, 462,000 bytes in all.
const std::string many_callers = repeated_text(jane, 3000);

class FullOutput : public testing::TestWithParam<FullOutputCase> { };

TEST_P(FullOutput, EndsWithStatusOneAndTheWriteError)
{
    const FullOutputCase& c = GetParam();
    FixtureDirectory directory;
    for (const auto& [name, bytes] : c.files)
        directory.write(name, bytes);
    TimedRun run = run_keeping_inputs(c.program, c.arguments, directory, "/dev/full");
    EXPECT_EQ(run.result.status, 1);
    // The whole of standard error is compared, so a repeated write error or a stray note fails the
    // test too. For FatalErrorReport the expected text is two lines: the note on MEMBERS, then
    // "TALVORK: write error: No space left on device".
    EXPECT_EQ(run.result.errors, c.notes + c.program_name + ": write error: " + std::strerror(ENOSPC) + "\n");
}

// FatalErrorReport has no MEMBERS file, so what cannot be written there is the error report
// itself, and its note still has to come first on standard error.
INSTANTIATE_TEST_SUITE_P(
    Programs, FullOutput,
    testing::Values(
        FullOutputCase{
            "Report", talvork_program, {}, {{"MEMBERS", two_members}, {"MULTIPLE.1", questionnaire}}, "TALVORK"},
        FullOutputCase{
            "TwoGroupReport",
            talvork_program,
            {"/2"},
            {{"MENUS", crlf_lines({"GROUPS", "MF"})}, {"MEMBERS", two_members}, {"MULTIPLE.1", questionnaire}},
            "TALVORK"},
        FullOutputCase{"FatalErrorReport",
                       talvork_program,
                       {},
                       {{"MULTIPLE.1", questionnaire}},
                       "TALVORK",
                       "TALVORK: MEMBERS: No such file or directory\n"},
        FullOutputCase{"LongReport",
                       talvork_program,
                       {},
                       {{"MEMBERS", two_members}, {"MULTIPLE.1", long_questionnaire}},
                       "TALVORK"},
        FullOutputCase{"Export", ncexport_program, {}, {{"realname", jane}}, "ncexport"},
        FullOutputCase{"LongExport", ncexport_program, {}, {{"realname", many_callers}}, "ncexport"},
        FullOutputCase{"List", nclist_program, {}, {{"realname", jane}}, "nclist"},
        FullOutputCase{"LongList", nclist_program, {}, {{"realname", many_callers}}, "nclist"}),
    CaseName());

struct FullErrorCase {
    const char* name;
    std::string program;
    std::vector<std::string> arguments;
    Files files;
    // The only sign of the lost note, as nothing sent to /dev/full can be read back.
    int status;
};

class FullStandardError : public testing::TestWithParam<FullErrorCase> { };

// A note that cannot be written fails the run; without a note to write,
// standard error is never written to.
TEST_P(FullStandardError, FailsTheRunOnlyWithANote)
{
    const FullErrorCase& c = GetParam();
    FixtureDirectory directory;
    for (const auto& [name, bytes] : c.files)
        directory.write(name, bytes);
    // The empty fourth argument leaves standard output to be captured, and the fifth sends
    // standard error to the full device.
    ProgramResult result = run_program(c.program, c.arguments, directory.path(), "", "/dev/full");
    // The output has to arrive in both kinds of case: a lost note changes the status, not whether
    // there is output.
    EXPECT_FALSE(result.output.empty());
    EXPECT_EQ(result.status, c.status);
}

// The first record's From line has no caller number, so the log tools leave it out with a note;
// the valid record after it still gives them output.
const std::string caller_left_out = crlf_lines(jane_lines("From: NO NUMBER")) + jane;

INSTANTIATE_TEST_SUITE_P(Programs, FullStandardError,
                         testing::Values(
                             // Its lines end in LF alone.
                             FullErrorCase{"ReportWithANote", talvork_program, {}, {{"MEMBERS", "one\ntwo\n"}}, 1},
                             FullErrorCase{"ReportWithoutNotes", talvork_program, {}, {{"MEMBERS", two_members}}, 0},
                             FullErrorCase{"ExportWithANote", ncexport_program, {}, {{"realname", caller_left_out}}, 1},
                             FullErrorCase{"ExportWithoutNotes", ncexport_program, {}, {{"realname", jane}}, 0},
                             FullErrorCase{"ListWithANote", nclist_program, {}, {{"realname", caller_left_out}}, 1},
                             FullErrorCase{"ListWithoutNotes", nclist_program, {}, {{"realname", jane}}, 0}),
                         CaseName());

struct ClosedOutputCase {
    const char* name;
    std::string program;
    std::string log;
    std::string errors;
    int status;
};

class ClosedStandardOutput : public testing::TestWithParam<ClosedOutputCase> { };

// Started with standard output closed (prog >&-), a run with nothing to
// write has not failed; one with something to write has.
TEST_P(ClosedStandardOutput, FailsOnlyWhatHadToBeWritten)
{
    const ClosedOutputCase& c = GetParam();
    FixtureDirectory directory;
    directory.write("realname", c.log);
    ProgramResult result = run_program(c.program, {}, directory.path(), closed_stream);
    EXPECT_EQ(result.errors, c.errors);
    EXPECT_EQ(result.status, c.status);
}

// The empty log works here because ncexport without options writes nothing for it; with --csv it
// would still write the heading line. The report has no such case, since even an empty MEMBERS
// gives "0 active callers".
INSTANTIATE_TEST_SUITE_P(Programs, ClosedStandardOutput,
                         testing::Values(ClosedOutputCase{"EmptyExport", ncexport_program, "", "", 0},
                                         ClosedOutputCase{"EmptyList", nclist_program, "", "", 0},
                                         ClosedOutputCase{"Export", ncexport_program, jane,
                                                          "ncexport: write error: Bad file descriptor\n", 1}),
                         CaseName());

}
