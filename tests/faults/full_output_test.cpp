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
    std::string program_name;
};

std::string many_lines(int count, const std::string& line)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += line + "\r\n";
    return text;
}

const std::string members = crlf_lines({member('M', 'T', "A"), member('F', 'T', "B")});
const std::string questionnaire = crlf_lines({"1", "Do you like the board?", "   A. Yes", "   B. No", "&X"});
const std::string jane = crlf_lines({"9", "From: JANE DOE 1234", "To: SYSOP", "Date: 03/15/93 14:05",
                                     "Subject: New Caller/FIRST CALL", "-----", "first detail", "second detail",
                                     "third detail", "fourth detail"});
// Output far beyond what the programs buffer, so that writing fails in the
// middle of the run and not only at its end.
const std::string long_questionnaire = "1\r\n" + many_lines(5000, "A line of text that the report prints as it is.");
std::string many_callers()
{
    std::string log;
    for (int i = 0; i < 3000; ++i)
        log += jane;
    return log;
}

class FullOutput : public testing::TestWithParam<FullOutputCase> { };

TEST_P(FullOutput, EndsWithStatusOneAndOneMessage)
{
    const FullOutputCase& c = GetParam();
    FixtureDirectory directory;
    for (const auto& [name, bytes] : c.files)
        directory.write(name, bytes);
    TimedRun run = run_keeping_inputs(c.program, c.arguments, directory, "/dev/full");
    EXPECT_EQ(run.result.status, 1);
    EXPECT_EQ(run.result.errors, c.program_name + ": write error: " + std::strerror(ENOSPC) + "\n");
}

INSTANTIATE_TEST_SUITE_P(Programs, FullOutput, testing::Values(
    FullOutputCase{"Report", talvork_program, {}, {{"MEMBERS", members}, {"MULTIPLE.1", questionnaire}}, "TALVORK"},
    FullOutputCase{"TwoGroupReport", talvork_program, {"/2"},
                   {{"MENUS", crlf_lines({"GROUPS", "MF"})}, {"MEMBERS", members}, {"MULTIPLE.1", questionnaire}},
                   "TALVORK"},
    FullOutputCase{"FatalErrorReport", talvork_program, {}, {{"MULTIPLE.1", questionnaire}}, "TALVORK"},
    FullOutputCase{"LongReport", talvork_program, {}, {{"MEMBERS", members}, {"MULTIPLE.1", long_questionnaire}},
                   "TALVORK"},
    FullOutputCase{"Export", ncexport_program, {}, {{"realname", jane}}, "ncexport"},
    FullOutputCase{"LongExport", ncexport_program, {}, {{"realname", many_callers()}}, "ncexport"},
    FullOutputCase{"List", nclist_program, {}, {{"realname", jane}}, "nclist"},
    FullOutputCase{"LongList", nclist_program, {}, {{"realname", many_callers()}}, "nclist"}),
    [](const testing::TestParamInfo<FullOutputCase>& test) { return test.param.name; });

}
