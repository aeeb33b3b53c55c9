#include "fault_support.h"

#include <csignal>

namespace {

const std::string program_emulator = PROGRAM_EMULATOR;

// Runs script with bash in directory, "$@" being program and arguments.
ProgramResult run_in_bash(const std::string& script, const std::string& program,
                          const std::vector<std::string>& arguments, const FixtureDirectory& directory)
{
    std::vector<std::string> words{"-c", script, "bash", program};
    words.insert(words.end(), arguments.begin(), arguments.end());
    return run_program("/bin/bash", words, directory.path());
}

class HostLimits : public testing::Test {
protected:
    void SetUp() override
    {
        // The limits and the signal would reach the emulator, not the program.
        if (!program_emulator.empty())
            GTEST_SKIP() << "the programs run through " << program_emulator;
    }
};

// A report of 1.5 MB, far more than a pipe and the output buffer hold, so
// that TALVORK is still writing when head has gone.
const std::string long_questionnaire =
    "1\r\n" + repeated_text("A line of text that the report prints as it is.\r\n", 30000);

// The MEMBERS note was known before the report's first byte, and the run
// that SIGPIPE ends has said it.
TEST_F(HostLimits, ANoteIsOutBeforeASignalEndsTheRun)
{
    FixtureDirectory directory;
    directory.write("MEMBERS", member_record('M', 'T', {{1, "A"}}) + "\n");
    directory.write("MULTIPLE.1", long_questionnaire);
    ProgramResult result =
        run_in_bash("\"$@\" | head -1 > /dev/null; exit \"${PIPESTATUS[0]}\"", talvork_program, {}, directory);
    EXPECT_EQ(result.status, 128 + SIGPIPE);
    EXPECT_EQ(result.errors, "TALVORK: MEMBERS: lines end in LF without CR; this program reads CR LF line ends\n");
}

struct StackCase {
    const char* name;
    std::string program;
    std::vector<std::string> arguments;
    std::string file;
    std::string contents;
    std::string output = {};  // of the log tools; the report is checked by its lines
};

class SmallStack : public HostLimits, public testing::WithParamInterface<StackCase> { };

// The programs keep their buffers in static storage: a stack of 200 KiB is
// plenty, half what the log tools' reader and two Outputs took on it.
TEST_P(SmallStack, IsEnough)
{
    const StackCase& c = GetParam();
    FixtureDirectory directory;
    directory.write(c.file, c.contents);
    ProgramResult result = run_in_bash("ulimit -s 200 && exec \"$@\"", c.program, c.arguments, directory);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.errors, "");
    if (c.program == talvork_program)
        expect_report(result.output, crlf_lines({"0 active callers", ""}));
    else
        EXPECT_EQ(result.output, c.output);
}

INSTANTIATE_TEST_SUITE_P(
    Programs, SmallStack,
    testing::Values(StackCase{"Report", talvork_program, {}, "MEMBERS", ""},
                    StackCase{"Export", ncexport_program, {}, "realname", jane, jane_export},
                    StackCase{"CsvExport",
                              ncexport_program,
                              {"--csv"},
                              "realname",
                              "",
                              "name,caller,date,detail1,detail2,detail3,detail4,subject,status\r\n"},
                    StackCase{"List", nclist_program, {}, "realname", jane + jane, jane_list + jane_list}),
    CaseName());

}
