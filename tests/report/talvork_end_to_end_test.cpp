#include "case_name.h"
#include "expect_report.h"
#include "fixture_directory.h"
#include "program_run.h"
#include "sample_files.h"

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

ProgramResult talvork(const FixtureDirectory& directory, const std::vector<std::string>& arguments = {},
                      const std::string& output_path = "")
{
    return run_program(TALVORK_PATH, arguments, directory.path(), output_path);
}

const std::string long_text(90, '=');
const std::string long_answer = "   E. Sometimes " + std::string(64, '.');

// Four active members: two of group M, two of group F, one more inactive.
void write_questionnaire(const FixtureDirectory& directory)
{
    directory.write("MEMBERS", crlf_lines({
        member_record('M', 'T', {{1, "AABC"}}),
        member_record('F', 'T', {{1, "BBCA"}}),
        member_record('M', 'T', {{1, "A CA"}}),
        member_record('F', 'F', {{1, "AAAA"}, {4, "A"}}),
        member_record('F', 'T', {{1, "ZCA "}}),
    }));
    directory.write("MULTIPLE.1", crlf_lines({
        "1", "Do you like the board?", "   A. Yes", "   B. No", "   Z. Maybe", "  A. Two blanks", long_text, "&X",
        "2A", "Pick two of these", "   A. Red", "   B. Green", "   C. Blue", "   D. Grey", "&x",
        "0", "A note without answers.", "&X trailing text",
        "1n", "How often?", "   A. Often", "   C. Never", long_answer,
    }));
    std::filesystem::create_directory(directory.path() / "MULTIPLE.2");
    directory.write("MULTIPLE.3", "");
    directory.write("MULTIPLE.4", crlf_lines({
        "1", "Nobody answers this.", "   A. Yes", "&X", "3x", "Never printed", "   A. Never printed",
    }));
    directory.write("MULTIPLE.5", "1\n   A. Yes\n&X\n");
}

// What the report on write_questionnaire()'s files notes: the directory
// leaves the report incomplete, the LF lines only look odd.
const std::string questionnaire_notes =
    "TALVORK: MULTIPLE.2: Is a directory\n"
    "TALVORK: MULTIPLE.5: lines end in LF without CR; this program reads CR LF line ends\n";

TEST(Talvork, SingleGroupReport)
{
    FixtureDirectory directory;
    write_questionnaire(directory);
    ProgramResult result = talvork(directory);
    expect_report(result.output, crlf_lines({
        "4 active callers",
        "",
        "",
        "*** MULTIPLE.1 ***",
        "",
        "Do you like the board?",
        "   2  67%   A. Yes",
        "   1  33%   B. No",
        "   Z. Maybe",
        "  A. Two blanks",
        std::string(80, '='),
        "",
        "Pick two of these",
        "   2  67%   A. Red",
        "   2  67%   B. Green",
        "   3 100%   C. Blue",
        "   0   0%   D. Grey",
        "",
        "A note without answers.",
        "",
        "How often?",
        "   2  67%   A. Often",
        "   1  33%   C. Never",
        "   0   0%" + long_answer.substr(0, 70),
        "",
        "*** MULTIPLE.4 ***",
        "",
        "Nobody answers this.",
        "   0    %   A. Yes",
        "",
        "",
        "*** MULTIPLE.5 ***",
        "",
    }));
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.errors, questionnaire_notes);
}

TEST(Talvork, TwoGroupReport)
{
    FixtureDirectory directory;
    write_questionnaire(directory);
    directory.write("MENUS", crlf_lines({"GROUPS", "MF"}));
    std::string expected = crlf_lines({
        "4 active callers",
        "",
        "",
        "*** MULTIPLE.1 ***",
        "",
        "Do you like the board?",
        "   2M/100%   0F/ 0%    A. Yes",
        "   0M/ 0%    1F/100%   B. No",
        "   Z. Maybe",
        "  A. Two blanks",
        std::string(80, '='),
        "",
        "Pick two of these",
        "   1M/100%   1F/50%    A. Red",
        "   1M/100%   1F/50%    B. Green",
        "   1M/100%   2F/100%   C. Blue",
        "   0M/ 0%    0F/ 0%    D. Grey",
        "",
        "A note without answers.",
        "",
        "How often?",
        "   1M/50%    1F/100%   A. Often",
        "   1M/50%    0F/ 0%    C. Never",
        "   0M/ 0%    0F/ 0% " + long_answer.substr(0, 59),
        "",
        "*** MULTIPLE.4 ***",
        "",
        "Nobody answers this.",
        "   0M/ 0%    0F/ 0%    A. Yes",
        "",
        "",
        "*** MULTIPLE.5 ***",
        "",
    });
    // "/2" inside other text switches two groups on too, and a note says
    // that the argument was taken for "/2" alone; an argument without it
    // is noted as ignored all the same.
    const std::string why = ": its switches are /2, --json and --html\n";
    for (const auto& [arguments, notes] : {
             std::pair{std::vector<std::string>{"/2"}, std::string()},
             {{"x/20"}, "TALVORK: taking 'x/20' for /2 alone" + why},
             {{"report", "for/2groups"},
              "TALVORK: ignoring 'report'" + why + "TALVORK: taking 'for/2groups' for /2 alone" + why},
             {{"/2", "--htlm"}, "TALVORK: ignoring '--htlm'" + why},
             {{"--htlm", "/2", "/2"}, "TALVORK: ignoring '--htlm'" + why},
             {{"--html/2", "a/2b"}, "TALVORK: taking '--html/2 a/2b' for /2 alone" + why}}) {
        ProgramResult result = talvork(directory, arguments);
        expect_report(result.output, expected);
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.errors, notes + questionnaire_notes);
    }
    // The switch is not made of separate arguments.
    ProgramResult apart = talvork(directory, {"/", "2"});
    EXPECT_NE(apart.output.find("   2  67%   A. Yes"), std::string::npos);
    EXPECT_EQ(apart.errors, "TALVORK: ignoring '/ 2'" + why + questionnaire_notes);
}

// Anything on the command line but "/2" is noted once, and the one-group
// report runs as without it.
TEST(Talvork, ArgumentsWithoutMeaningAreNoted)
{
    FixtureDirectory directory;
    directory.write("MEMBERS", crlf_lines({member_record('M', 'T', {{1, "A"}})}));
    directory.write("MULTIPLE.1", crlf_lines({"1", "   A. Yes", "&X"}));
    const std::string why = ": its switches are /2, --json and --html\n";
    for (const auto& [arguments, note] : {
             std::pair{std::vector<std::string>{"-2"}, "TALVORK: ignoring '-2'" + why},
             {{"2"}, "TALVORK: ignoring '2'" + why},
             {{"report", "-two"}, "TALVORK: ignoring 'report -two'" + why},
             {{""}, "TALVORK: ignoring ''" + why},
             {{}, std::string()}}) {
        ProgramResult result = talvork(directory, arguments);
        expect_report(result.output, crlf_lines({"1 active callers", "", "", "*** MULTIPLE.1 ***", "",
                                                 "   1 100%   A. Yes", ""}));
        EXPECT_EQ(result.errors, note);
        EXPECT_EQ(result.status, 0);
    }
}

void write_files_in_other_case(const FixtureDirectory& directory)
{
    directory.write("members", crlf_lines({member_record('M', 'T', {{3, "B"}})}));
    directory.write("Multiple.3", crlf_lines({"1", "   B. Yes", "&X"}));
    directory.write("menus", crlf_lines({"", "MF"}));
}

const std::string report_of_files_in_other_case =
    crlf_lines({"1 active callers", "", "", "*** MULTIPLE.3 ***", "", "   1M/100%   0F/ 0%    B. Yes", ""});

TEST(Talvork, FileNamesIgnoreCase)
{
    FixtureDirectory directory;
    write_files_in_other_case(directory);
    ProgramResult result = talvork(directory, {"/2"});
    expect_report(result.output, report_of_files_in_other_case);
    EXPECT_EQ(result.status, 0);
}

// A directory of Windows cannot hold two such names.
TEST(Talvork, OfTwoNamesMatchingIgnoringCaseTheFirstInByteOrderIsTaken)
{
    FixtureDirectory directory;
    write_files_in_other_case(directory);
    directory.write("mULTIPLE.3", crlf_lines({"1", "   B. Not this file", "&X"}));
    ProgramResult result = talvork(directory, {"/2"});
    expect_report(result.output, report_of_files_in_other_case);
    EXPECT_EQ(result.status, 0);
}

TEST(Talvork, MenusLettersComeThroughTheLineField)
{
    FixtureDirectory directory;
    directory.write("MEMBERS", crlf_lines({member_record(' ', 'T', {{1, "A"}}), member_record('R', 'T', {{1, "A"}})}));
    directory.write("MENUS", crlf_lines({"GROUPS", ""}));
    directory.write("MULTIPLE.1", crlf_lines({"1", "   A. Yes"}));
    ProgramResult result = talvork(directory, {"/2"});
    expect_report(result.output, crlf_lines({
        "2 active callers", "", "", "*** MULTIPLE.1 ***", "", "   1 /100%   1R/100%   A. Yes",
    }));
}

struct FailureCase {
    const char* name;
    std::vector<std::string> arguments;
    void (*prepare)(const FixtureDirectory&);
    std::vector<std::string> report;
    std::string note;  // on standard error, which is no terminal here
};

// Test listings show a case by its name, not its bytes.
void PrintTo(const FailureCase& c, std::ostream* os)
{
    *os << c.name;
}

class TalvorkFailure : public testing::TestWithParam<FailureCase> { };

TEST_P(TalvorkFailure, EndsInTheErrorReport)
{
    FixtureDirectory directory;
    GetParam().prepare(directory);
    ProgramResult result = talvork(directory, GetParam().arguments);
    EXPECT_EQ(result.output, crlf_lines(GetParam().report));
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.errors, GetParam().note);
}

INSTANTIATE_TEST_SUITE_P(Cases, TalvorkFailure, testing::Values(
    FailureCase{"missing_members", {}, [](const FixtureDirectory& d) { d.write("MENUS", "A\r\nMF\r\n"); },
        {"", "? Error: File not found error in file MEMBERS", "  Error Code 1032, Status  0002",
         "  TALVORK: MEMBERS: No such file or directory"},
        "TALVORK: MEMBERS: No such file or directory\n"},
    FailureCase{"members_is_a_directory", {}, [](const FixtureDirectory& d) {
            std::filesystem::create_directory(d.path() / "MEMBERS"); },
        {"", "? Error: Protected file error in file MEMBERS", "  Error Code 1035, Status  0005",
         "  TALVORK: MEMBERS: Is a directory"},
        "TALVORK: MEMBERS: Is a directory\n"},
    FailureCase{"missing_menus", {"/2"}, [](const FixtureDirectory& d) { d.write("MEMBERS", ""); },
        {"", "? Error: File not found error in file MENUS", "  Error Code 1032, Status  0002",
         "  TALVORK: MENUS: No such file or directory"},
        "TALVORK: MENUS: No such file or directory\n"},
    FailureCase{"menus_with_one_line", {"/2"}, [](const FixtureDirectory& d) {
            d.write("MEMBERS", ""); d.write("MENUS", "GROUPS\r\n"); },
        {"", "? Error: Operation error in file MENUS", "  Error Code 1103", "  TALVORK: MENUS"},
        "TALVORK: MENUS: no second line, which holds the group letters\n"},
    FailureCase{"menus_is_a_directory", {"/2"}, [](const FixtureDirectory& d) {
            std::filesystem::create_directory(d.path() / "MENUS"); },
        {"", "? Error: Protected file error in file MENUS", "  Error Code 1035, Status  0005",
         "  TALVORK: MENUS: Is a directory"},
        "TALVORK: MENUS: Is a directory\n"}),
    CaseName());

// On a terminal the error report is in sight, so it is not noted as well.
TEST(Talvork, ErrorReportOnATerminalIsNotNoted)
{
    int terminal = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(terminal, 0);
    ASSERT_EQ(grantpt(terminal), 0);
    ASSERT_EQ(unlockpt(terminal), 0);
    FixtureDirectory directory;
    ProgramResult result = talvork(directory, {}, ptsname(terminal));
    char shown[512] = {};
    ssize_t got = read(terminal, shown, sizeof shown - 1);
    close(terminal);
    ASSERT_GT(got, 0);
    EXPECT_NE(std::string(shown).find("? Error: File not found error in file MEMBERS"), std::string::npos);
    EXPECT_EQ(result.errors, "");
    EXPECT_EQ(result.status, 1);
}

TEST(Talvork, PercentageOverflowStopsTheReport)
{
    // One member answered slot 1, many more only slot 2: folded, 328 of 1 is 32800%.
    for (int later : {327, 328}) {
        FixtureDirectory directory;
        std::vector<std::string> members{member_record('M', 'T', {{1, "B"}})};
        for (int i = 0; i < later; ++i)
            members.push_back(member_record('M', 'T', {{1, " A"}}));
        directory.write("MEMBERS", crlf_lines(members));
        directory.write("MULTIPLE.1", crlf_lines({"2", "Question", "   B. Bee", "   A. Ay", "&X"}));
        directory.write("MULTIPLE.2", crlf_lines({"1", "   A. Never reached"}));
        ProgramResult result = talvork(directory);
        std::vector<std::string> expected{std::to_string(later + 1) + " active callers", "", "",
                                          "*** MULTIPLE.1 ***", "", "Question", "   1 100%   B. Bee"};
        if (later == 327) {
            expected.insert(expected.end(), {" 327 32700%   A. Ay", "", "", "*** MULTIPLE.2 ***", "",
                                             "   0    %   A. Never reached"});
            expect_report(result.output, crlf_lines(expected));
            EXPECT_EQ(result.status, 0);
        } else {
            expected.insert(expected.end(), {"", "? Error: REAL math overflow ", "  Error Code 2101", "  TALVORK"});
            expect_report(result.output, crlf_lines(expected));
            EXPECT_EQ(result.status, 1);
            EXPECT_EQ(result.errors, "TALVORK: percentage above 32767\n");
        }
    }
}

TEST(Talvork, CountsBeyondSixteenBits)
{
    FixtureDirectory directory;
    std::string record = member_record('M', 'T', {{2, "C"}}) + "\r\n";
    std::string members;
    for (int i = 0; i < 40000; ++i)
        members += record;
    directory.write("MEMBERS", members);
    directory.write("MULTIPLE.2", crlf_lines({"1", "   C. Yes"}));
    ProgramResult result = talvork(directory);
    expect_report(result.output, crlf_lines({"40000 active callers", "", "", "*** MULTIPLE.2 ***", "",
                                      "40000 100%   C. Yes"}));
}

TEST(Talvork, EndMarkAndStrayLineFeedsInMembers)
{
    FixtureDirectory directory;
    std::string damaged = member_record('M', 'T', {{1, "A"}});
    damaged[20] = '\n';
    damaged[21] = '\r';
    directory.write("MEMBERS", damaged + "\r\n" + member_record('M', 'T', {{1, "B"}}) + "\x1a\r\n"
                                   + member_record('M', 'T', {{1, "C"}}) + "\r\n");
    directory.write("MULTIPLE.1", crlf_lines({"1", "   A. a", "   B. b", "   C. c", "&X"}));
    ProgramResult result = talvork(directory);
    expect_report(result.output, crlf_lines({"2 active callers", "", "", "*** MULTIPLE.1 ***", "",
                                      "   1  50%   A. a", "   1  50%   B. b", "   0   0%   C. c", ""}));
}

TEST(Talvork, EmptyMembersStillPrintsEverySection)
{
    FixtureDirectory directory;
    directory.write("MEMBERS", "");
    for (char part = '1'; part <= '5'; ++part)
        directory.write(std::string("MULTIPLE.") + part, crlf_lines({"1", "   A. Yes", "&X"}));
    ProgramResult result = talvork(directory);
    std::vector<std::string> expected{"0 active callers", ""};
    for (char part = '1'; part <= '5'; ++part)
        expected.insert(expected.end(), {"", std::string("*** MULTIPLE.") + part + " ***", "", "   0    %   A. Yes", ""});
    expect_report(result.output, crlf_lines(expected));
    EXPECT_EQ(result.status, 0);
}

TEST(Talvork, WriteFailureIsNotSuccess)
{
    FixtureDirectory directory;
    write_questionnaire(directory);
    ProgramResult result = talvork(directory, {}, "/dev/full");
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.errors, questionnaire_notes + "TALVORK: write error: No space left on device\n");
}

TEST(Talvork, SlotsOutsideThePartReadAsZero)
{
    FixtureDirectory directory;
    std::string answers(30, 'A');
    answers[29] = 'B';
    directory.write("MEMBERS", crlf_lines({member_record('M', 'T', {{1, answers}})}));
    directory.write("MULTIPLE.1", crlf_lines({
        "29", "&X",                          // slots 1 to 29
        "5", "   A. Slot 30", "   B. Slot 30", "&X",  // folds slot 30 with four that do not exist
        "1", "   A. Slot 35", "&X",
        "-40", "   A. Slot 36", "&X",        // back to slot -4
        "-3", "   A. Slot -4", "&X",
        "32767", "   A. Slot -7", "&X",
        "1", "   A. Far beyond", "&X",
    }));
    ProgramResult result = talvork(directory);
    expect_report(result.output, crlf_lines({
        "1 active callers", "", "", "*** MULTIPLE.1 ***", "", "",
        "   0   0%   A. Slot 30", "   1 100%   B. Slot 30", "",
        "   0    %   A. Slot 35", "",
        "   0    %   A. Slot 36", "",
        "   0    %   A. Slot -4", "",
        "   0    %   A. Slot -7", "",
        "   0    %   A. Far beyond", "",
    }));
    EXPECT_EQ(result.status, 0);
}

}
