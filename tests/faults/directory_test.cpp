/*
 * Puts a directory where a program expects an input file and checks the whole outcome: standard
 * output, standard error and exit status. Two parameterized tests share this plan, one for the
 * report program and one for the two log tools. Each makes its directories first, then runs the
 * program through run_keeping_inputs and compares the result with its case. The report test also
 * writes the ordinary input files around the directories, and small helpers build its expected
 * text from lines.
 */
#include "fault_support.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace {

// A directory where the report needs a file: MEMBERS and MENUS are files the
// report cannot do without, a part file is only left out.
struct ReportDirectoryCase {
    const char* name;
    std::vector<std::string> arguments;
    // Names as they are created on disk, so a case can use lower case here while its expected
    // messages still have upper case.
    std::vector<std::string> directories;
    std::string after_heading;  // empty when no heading is expected
    std::string output;         // the whole output when there is no heading
    int status;
    // Exact text of standard error, one line for each directory met, in part order: MULTIPLE.1
    // comes before MULTIPLE.4.
    std::string errors;
};

class DirectoryInsteadOfReportFile : public testing::TestWithParam<ReportDirectoryCase> { };

TEST_P(DirectoryInsteadOfReportFile, StopsForMembersOrMenusAndLeavesOutAPartFile)
{
    const ReportDirectoryCase& c = GetParam();
    FixtureDirectory directory;
    for (const std::string& name : c.directories)
        std::filesystem::create_directory(directory.path() / name);
    // A file is left out where a directory of its name, in any case, stands.
    auto write_unless_directory = [&](const std::string& name, const std::string& bytes) {
        // The four-iterator std::equal also compares lengths, so a name that only begins like
        // another does not match. The casts matter because std::toupper is undefined for negative
        // char values. With a directory "members", no MEMBERS file is written beside it that the
        // program could open instead.
        for (const std::string& taken : c.directories)
            if (std::equal(name.begin(), name.end(), taken.begin(), taken.end(),
                           [](unsigned char a, unsigned char b) { return std::toupper(a) == std::toupper(b); }))
                return;
        directory.write(name, bytes);
    };
    // MENUS is written even for cases without /2. There is no MULTIPLE.2, so the expected section
    // 3 also shows that a gap in the part numbers does not end the report.
    write_unless_directory("MENUS", crlf_lines({"GROUPS", "MF"}));
    write_unless_directory("MEMBERS", two_members);
    write_unless_directory("MULTIPLE.1", questionnaire);
    write_unless_directory("MULTIPLE.3", questionnaire);

    // The check for unchanged inputs covers regular files only, so the directories in the fixture
    // do not disturb it.
    TimedRun run = run_keeping_inputs(talvork_program, c.arguments, directory);
    // A run that stops early prints no heading, so its output is compared whole; otherwise
    // expect_report takes the lines after the heading. A case therefore fills in one of the two
    // fields and leaves the other empty.
    if (c.after_heading.empty())
        EXPECT_EQ(run.result.output, c.output);
    else
        expect_report(run.result.output, c.after_heading);
    EXPECT_EQ(run.result.errors, c.errors);
    EXPECT_EQ(run.result.status, c.status);
}

std::string protected_file(const std::string& name)
{
    // This goes to standard output with CR LF line ends, while the note from is_a_directory goes
    // to standard error and ends in LF alone.
    return crlf_lines({"", "? Error: Protected file error in file " + name, "  Error Code 1035, Status  0005",
                       "  TALVORK: " + name + ": Is a directory"});
}

std::vector<std::string> with(std::vector<std::string> first, const std::vector<std::string>& then)
{
    // The first list is taken by value, so the caller's list stays as it was and calls can be
    // nested to append one section after another.
    first.insert(first.end(), then.begin(), then.end());
    return first;
}

// One of the two active members answered A and the other B, so each answer line shows 1 of 2, or
// 50%. Without answers the count is 0 and the percentage is left blank.
const std::vector<std::string> single_group_part = {"Do you like the board?", "   1  50%   A. Yes", "   1  50%   B. No",
                                                    ""};
// The members answered part 1 only.
const std::vector<std::string> unanswered_part = {"Do you like the board?", "   0    %   A. Yes", "   0    %   B. No",
                                                  ""};

// The report's note on a directory; for MEMBERS and MENUS it repeats the
// error report's last line, as standard output is no terminal here.
std::string is_a_directory(const std::string& name)
{
    return "TALVORK: " + name + ": Is a directory\n";
}

// A part file left out leaves the report incomplete.
INSTANTIATE_TEST_SUITE_P(
    Cases, DirectoryInsteadOfReportFile,
    testing::Values(
        ReportDirectoryCase{"Members", {}, {"MEMBERS"}, "", protected_file("MEMBERS"), 1, is_a_directory("MEMBERS")},
        // Found by its name ignoring case, it is still the MEMBERS the report asked for.
        ReportDirectoryCase{
            "MembersInLowerCase", {}, {"members"}, "", protected_file("MEMBERS"), 1, is_a_directory("MEMBERS")},
        ReportDirectoryCase{
            "MenusInTwoGroupMode", {"/2"}, {"MENUS"}, "", protected_file("MENUS"), 1, is_a_directory("MENUS")},
        // Without /2 MENUS is never opened.
        ReportDirectoryCase{"MenusInSingleGroupMode",
                            {},
                            {"MENUS"},
                            crlf_lines(with(with({"2 active callers", ""}, section('1', single_group_part)),
                                            section('3', unanswered_part))),
                            "",
                            0,
                            ""},
        ReportDirectoryCase{"PartFile",
                            {},
                            {"MULTIPLE.1", "MULTIPLE.4"},
                            crlf_lines(with({"2 active callers", ""}, section('3', unanswered_part))),
                            "",
                            1,
                            is_a_directory("MULTIPLE.1") + is_a_directory("MULTIPLE.4")},
        ReportDirectoryCase{"PartFileInTwoGroupMode",
                            {"/2"},
                            {"MULTIPLE.3"},
                            crlf_lines(with({"2 active callers", ""},
                                            section('1',
                                                    {"Do you like the board?", "   1M/100%   0F/ 0%    A. Yes",
                                                     "   0M/ 0%    1F/100%   B. No", ""}))),
                            "",
                            1,
                            is_a_directory("MULTIPLE.3")}),
    CaseName());

struct LogDirectoryCase {
    const char* name;
    std::string program;
    // The name on disk, which may be in upper case; the expected message says realname either way.
    std::string directory_name;
    std::string errors;
};

class DirectoryInsteadOfLog : public testing::TestWithParam<LogDirectoryCase> { };

TEST_P(DirectoryInsteadOfLog, EndsWithStatusOneAndAMessage)
{
    const LogDirectoryCase& c = GetParam();
    FixtureDirectory directory;
    // The directory is the only entry in the fixture, so there is no log file to fall back on.
    std::filesystem::create_directory(directory.path() / c.directory_name);
    TimedRun run = run_keeping_inputs(c.program, {}, directory);
    EXPECT_EQ(run.result.output, "");
    EXPECT_EQ(run.result.errors, c.errors);
    EXPECT_EQ(run.result.status, 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, DirectoryInsteadOfLog,
                         testing::Values(LogDirectoryCase{"Ncexport", ncexport_program, "realname",
                                                          "ncexport: cannot open realname: Is a directory\n"},
                                         LogDirectoryCase{"Nclist", nclist_program, "realname",
                                                          "nclist: cannot open realname: Is a directory\n"},
                                         LogDirectoryCase{"NcexportUpperCase", ncexport_program, "REALNAME",
                                                          "ncexport: cannot open realname: Is a directory\n"},
                                         LogDirectoryCase{"NclistUpperCase", nclist_program, "REALNAME",
                                                          "nclist: cannot open realname: Is a directory\n"}),
                         CaseName());

}
