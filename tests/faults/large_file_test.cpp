// Files of more than 4 GiB, which a 32-bit build opens only with 64-bit file
// offsets.  Each holds its text, the end mark 1Ah and then a hole up to its
// size: the programs stop at the mark, so the run reads little and the file
// takes no room on disk.

#include "fault_support.h"

#include <cstdint>
#include <filesystem>
#include <utility>

namespace {

constexpr std::uintmax_t beyond_four_gibibytes = (std::uintmax_t{1} << 32) + 7;

void write_large(const FixtureDirectory& directory, const std::string& name, const std::string& text)
{
    directory.write(name, text + '\x1a');
    std::filesystem::resize_file(directory.path() / name, beyond_four_gibibytes);
}

struct LargeFileCase {
    const char* name;
    std::string program;
    std::vector<std::string> arguments;
    std::vector<std::pair<std::string, std::string>> files;
    std::string output;  // after the heading's first line for the report
};

class LargeFiles : public testing::TestWithParam<LargeFileCase> { };

TEST_P(LargeFiles, ReadLikeSmallOnes)
{
    const LargeFileCase& c = GetParam();
    FixtureDirectory directory;
    for (const auto& [name, text] : c.files)
        write_large(directory, name, text);
    // Not run_keeping_inputs, which would read the files whole.
    ProgramResult result = run_program(c.program, c.arguments, directory.path());
    if (c.program == talvork_program)
        expect_report(result.output, c.output);
    else
        EXPECT_EQ(result.output, c.output);
    EXPECT_EQ(result.errors, "");
    EXPECT_EQ(result.status, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Programs, LargeFiles,
    testing::Values(
        LargeFileCase{
            "TwoGroupReport",
            talvork_program,
            {"/2"},
            {{"MENUS", crlf_lines({"GROUPS", "MF"})}, {"MEMBERS", two_members}, {"MULTIPLE.1", questionnaire}},
            crlf_lines({"2 active callers", "", "", "*** MULTIPLE.1 ***", "", "Do you like the board?",
                        "   1M/100%   0F/ 0%    A. Yes", "   0M/ 0%    1F/100%   B. No", ""})},
        // Found by the directory listing, whose entries are read with 64-bit
        // offsets too.
        LargeFileCase{"ReportOnNamesInLowerCase",
                      talvork_program,
                      {},
                      {{"members", two_members}, {"multiple.1", questionnaire}},
                      crlf_lines({"2 active callers", "", "", "*** MULTIPLE.1 ***", "", "Do you like the board?",
                                  "   1  50%   A. Yes", "   1  50%   B. No", ""})},
        LargeFileCase{"Export", ncexport_program, {}, {{"realname", jane}}, jane_export},
        LargeFileCase{"List", nclist_program, {}, {{"REALNAME", jane}}, jane_list}),
    CaseName());

}
