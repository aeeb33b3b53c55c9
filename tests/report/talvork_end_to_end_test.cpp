/*
 * Runs the built program in a directory of its own and checks what a user would see. A test fills
 * a FixtureDirectory with MEMBERS, MULTIPLE.n and, for two groups, MENUS, starts the program with
 * the arguments in question, and looks at standard output, the notes on standard error and the
 * exit status. The status is 0 for a complete report and 1 when the report ended in an error or a
 * part file could not be read. The texts given to expect_report begin with the line of the
 * callers; the line with the time of the run is left to a test of its own.
 */
#include "case_name.h"
#include "expect_report.h"
#include "fixture_directory.h"
#include "program_run.h"
#include "sample_files.h"

#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

// The program runs on the files of directory. output_path names where its standard output goes
// instead of being collected; the terminal test passes a pseudo-terminal.
ProgramResult talvork(const FixtureDirectory& directory, const std::vector<std::string>& arguments = {},
                      const std::string& output_path = "")
{
    return run_program(TALVORK_PATH, arguments, directory.path(), output_path);
}

// Ten characters more than the 80 that are printed of a text line.
const std::string long_text(90, '=');
// 16 + 64 = 80 characters. An answer line is cut at 79 columns, counting the numbers in front:
// with one group these take 9 columns and leave 70 for the answer, with two groups they take 20
// and leave 59.
const std::string long_answer = "   E. Sometimes " + std::string(64, '.');

// Four active members: two of group M, two of group F, one more inactive.
void write_questionnaire(const FixtureDirectory& directory)
{
    // Each pair is a part and the answers to its slots in order. Slot 1 has A, B, A and Z from the
    // active members; Z is not counted, neither as an answer nor as a respondent, so 2 A of 3 make
    // 67%. Slots 2 and 3 are folded: A, B, blank and C in slot 2 make 3 respondents, and C, given
    // once in slot 2 and twice in slot 3, reaches 100%. The inactive member answers parts 1 and 4,
    // so counting him would show.
    directory.write("MEMBERS",
                    crlf_lines({
                        member_record('M', 'T', {{1, "AABC"}}),
                        member_record('F', 'T', {{1, "BBCA"}}),
                        member_record('M', 'T', {{1, "A CA"}}),
                        member_record('F', 'F', {{1, "AAAA"}, {4, "A"}}),
                        member_record('F', 'T', {{1, "ZCA "}}),
                    }));
    // Two lines only resemble answers: Z is no answer letter, and two blanks are one too few, so
    // both are printed as text without numbers. The header 0 takes no slot, so 1n goes on with
    // slot 4 after the folded 2 and 3. An end mark may be written with a small x or have text
    // behind it. The last question has none before the file ends.
    directory.write("MULTIPLE.1",
                    crlf_lines({
                        "1",
                        "Do you like the board?",
                        "   A. Yes",
                        "   B. No",
                        "   Z. Maybe",
                        "  A. Two blanks",
                        long_text,
                        "&X",
                        "2A",
                        "Pick two of these",
                        "   A. Red",
                        "   B. Green",
                        "   C. Blue",
                        "   D. Grey",
                        "&x",
                        "0",
                        "A note without answers.",
                        "&X trailing text",
                        "1n",
                        "How often?",
                        "   A. Often",
                        "   C. Never",
                        long_answer,
                    }));
    // A directory under the name of a part file exists but cannot be read. The run notes it, goes
    // on with the next part and ends with status 1.
    std::filesystem::create_directory(directory.path() / "MULTIPLE.2");
    // An empty part file gets neither a heading nor a note.
    directory.write("MULTIPLE.3", "");
    // Only the inactive member answered part 4, so its question has no respondents. The header 3x
    // ends the part, and the lines after it are not printed.
    directory.write("MULTIPLE.4",
                    crlf_lines({
                        "1",
                        "Nobody answers this.",
                        "   A. Yes",
                        "&X",
                        "3x",
                        "Never printed",
                        "   A. Never printed",
                    }));
    // No line here ends in CR LF, so the question is not recognised: the report shows the heading
    // of part 5 without an answer, and the note says why.
    directory.write("MULTIPLE.5", "1\n   A. Yes\n&X\n");
}

// What the report on write_questionnaire()'s files notes: the directory
// leaves the report incomplete, the LF lines only look odd.
const std::string questionnaire_notes =
    "TALVORK: MULTIPLE.2: Is a directory\n"
    "TALVORK: MULTIPLE.5: lines end in LF without CR; this program reads CR LF line ends\n";

// An end mark prints a blank line, and another stands before each part heading. Part 1 stops
// without a mark, so one blank line comes before MULTIPLE.4, while two come before MULTIPLE.5. In
// part 4 nobody answered and the percent sign has no number, unlike the 0% of Grey, which none of
// 3 respondents chose.
TEST(Talvork, SingleGroupReport)
{
    FixtureDirectory directory;
    write_questionnaire(directory);
    ProgramResult result = talvork(directory);
    expect_report(result.output,
                  crlf_lines({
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

// The second line of MENUS gives the letters M and F, and each group is measured against its own
// respondents. In the folded slots 2 and 3 group M has one respondent and one each of A, B and C,
// so 100% three times; group F has two, which gives 50%, 50% and 100%. A group without respondents
// reads 0% here, where the one-group form leaves the number out.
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
    // Arguments of one kind share a note, joined by blanks, as the last case shows. In that case
    // --html/2 counts as /2 and does not ask for HTML: the text report is still expected.
    // Repeating /2 itself brings no note.
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"/2"}, ""},
        {{"x/20"}, "TALVORK: taking 'x/20' for /2 alone" + why},
        {{"report", "for/2groups"},
         "TALVORK: ignoring 'report'" + why + "TALVORK: taking 'for/2groups' for /2 alone" + why},
        {{"/2", "--htlm"}, "TALVORK: ignoring '--htlm'" + why},
        {{"--htlm", "/2", "/2"}, "TALVORK: ignoring '--htlm'" + why},
        {{"--html/2", "a/2b"}, "TALVORK: taking '--html/2 a/2b' for /2 alone" + why},
    };
    for (const auto& [arguments, notes] : cases) {
        ProgramResult result = talvork(directory, arguments);
        expect_report(result.output, expected);
        EXPECT_EQ(result.status, 1);
        // Notes on the arguments come before those on the files.
        EXPECT_EQ(result.errors, notes + questionnaire_notes);
    }
    // The switch is not made of separate arguments.
    ProgramResult apart = talvork(directory, {"/", "2"});
    // 67% is the figure of the one-group form; with two groups this line would show M and F with a
    // percentage each.
    EXPECT_NE(apart.output.find("   2  67%   A. Yes"), std::string::npos);
    EXPECT_EQ(apart.errors, "TALVORK: ignoring '/ 2'" + why + questionnaire_notes);
}

// Anything on the command line but "/2" is noted once, and the one-group
// report runs as without it.
TEST(Talvork, ArgumentsWithoutMeaningAreNoted)
{
    FixtureDirectory directory;
    // There is no MENUS file. The one-group report does not need it, and a run that took one of
    // these arguments for the switch would fail for want of it.
    directory.write("MEMBERS", crlf_lines({member_record('M', 'T', {{1, "A"}})}));
    directory.write("MULTIPLE.1", crlf_lines({"1", "   A. Yes", "&X"}));
    const std::string why = ": its switches are /2, --json and --html\n";
    // The first pair spells out its type because the loop cannot deduce one from bare braces; the
    // other cases are converted to it. The last case has no arguments and expects no note.
    for (const auto& [arguments, note] : {std::pair{std::vector<std::string>{"-2"}, "TALVORK: ignoring '-2'" + why},
                                          {{"2"}, "TALVORK: ignoring '2'" + why},
                                          {{"report", "-two"}, "TALVORK: ignoring 'report -two'" + why},
                                          {{""}, "TALVORK: ignoring ''" + why},
                                          {{}, std::string()}}) {
        ProgramResult result = talvork(directory, arguments);
        expect_report(result.output,
                      crlf_lines({"1 active callers", "", "", "*** MULTIPLE.1 ***", "", "   1 100%   A. Yes", ""}));
        EXPECT_EQ(result.errors, note);
        // An ignored argument is not a failure, so the status stays 0.
        EXPECT_EQ(result.status, 0);
    }
}

// None of these names has the capitals the program looks for. The heading expected below still
// reads MULTIPLE.3, so it does not repeat the spelling found in the directory. The first line of
// the menus file is empty, since only the second matters for the letters.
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
    // In byte order M, 0x4D, comes before m, 0x6D, so Multiple.3 is taken although this file is
    // written after it. Without such a rule the choice would hang on the order in which the
    // directory lists its names.
    directory.write("mULTIPLE.3", crlf_lines({"1", "   B. Not this file", "&X"}));
    ProgramResult result = talvork(directory, {"/2"});
    expect_report(result.output, report_of_files_in_other_case);
    EXPECT_EQ(result.status, 0);
}

// The second line of MENUS is empty, yet the letters expected are a blank and R. R is the second
// character of GROUPS, left over from the line before. The two members carry just these letters,
// so each is counted in a group of its own and both groups show 100%.
TEST(Talvork, MenusLettersComeThroughTheLineField)
{
    FixtureDirectory directory;
    directory.write("MEMBERS", crlf_lines({member_record(' ', 'T', {{1, "A"}}), member_record('R', 'T', {{1, "A"}})}));
    directory.write("MENUS", crlf_lines({"GROUPS", ""}));
    directory.write("MULTIPLE.1", crlf_lines({"1", "   A. Yes"}));
    ProgramResult result = talvork(directory, {"/2"});
    expect_report(result.output,
                  crlf_lines({
                      "2 active callers",
                      "",
                      "",
                      "*** MULTIPLE.1 ***",
                      "",
                      "   1 /100%   1R/100%   A. Yes",
                  }));
}

// One way for a run to fail before its heading. prepare is a plain function pointer, so the
// lambdas given for it cannot capture anything and get the directory as their argument. report
// holds the lines of the whole standard output.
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
    // Compared directly with the whole output: a run that fails this early has not written the
    // line with the time, so its text is the same at each run.
    EXPECT_EQ(result.output, crlf_lines(GetParam().report));
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.errors, GetParam().note);
}

// The cases with /2 also fix the order of reading. In menus_is_a_directory there is no MEMBERS
// either, and the error must still name MENUS, so MENUS is opened first. A missing file gives code
// 1032 with status 2, a directory code 1035 with status 5.
INSTANTIATE_TEST_SUITE_P(
    Cases, TalvorkFailure,
    testing::Values(
        FailureCase{"missing_members",
                    {},
                    [](const FixtureDirectory& d) { d.write("MENUS", "A\r\nMF\r\n"); },
                    {"", "? Error: File not found error in file MEMBERS", "  Error Code 1032, Status  0002",
                     "  TALVORK: MEMBERS: No such file or directory"},
                    "TALVORK: MEMBERS: No such file or directory\n"},
        FailureCase{"members_is_a_directory",
                    {},
                    [](const FixtureDirectory& d) { std::filesystem::create_directory(d.path() / "MEMBERS"); },
                    {"", "? Error: Protected file error in file MEMBERS", "  Error Code 1035, Status  0005",
                     "  TALVORK: MEMBERS: Is a directory"},
                    "TALVORK: MEMBERS: Is a directory\n"},
        FailureCase{"missing_menus",
                    {"/2"},
                    [](const FixtureDirectory& d) { d.write("MEMBERS", ""); },
                    {"", "? Error: File not found error in file MENUS", "  Error Code 1032, Status  0002",
                     "  TALVORK: MENUS: No such file or directory"},
                    "TALVORK: MENUS: No such file or directory\n"},
        FailureCase{"menus_with_one_line",
                    {"/2"},
                    [](const FixtureDirectory& d) {
                        d.write("MEMBERS", "");
                        // The file opens, but it ends before the line with the letters. The error
                        // report therefore has a code without a status or a system message, and
                        // the explanation stands in the note alone.
                        d.write("MENUS", "GROUPS\r\n");
                    },
                    {"", "? Error: Operation error in file MENUS", "  Error Code 1103", "  TALVORK: MENUS"},
                    "TALVORK: MENUS: no second line, which holds the group letters\n"},
        FailureCase{"menus_is_a_directory",
                    {"/2"},
                    [](const FixtureDirectory& d) { std::filesystem::create_directory(d.path() / "MENUS"); },
                    {"", "? Error: Protected file error in file MENUS", "  Error Code 1035, Status  0005",
                     "  TALVORK: MENUS: Is a directory"},
                    "TALVORK: MENUS: Is a directory\n"}),
    CaseName());

// On a terminal the error report is in sight, so it is not noted as well.
TEST(Talvork, ErrorReportOnATerminalIsNotNoted)
{
    // O_NOCTTY keeps the new terminal from becoming the controlling terminal of the test program.
    // grantpt and unlockpt have to succeed before the other side can be opened by the name ptsname
    // gives.
    int terminal = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(terminal, 0);
    ASSERT_EQ(grantpt(terminal), 0);
    ASSERT_EQ(unlockpt(terminal), 0);
    FixtureDirectory directory;
    // The directory is left empty, so the run stops at the missing MEMBERS, the same failure that
    // gets a note in the case missing_members.
    ProgramResult result = talvork(directory, {}, ptsname(terminal));
    char shown[512] = {};
    // One byte of the array is left out of the read, so a zero is sure to end the string however
    // much arrives.
    ssize_t got = read(terminal, shown, sizeof shown - 1);
    close(terminal);
    ASSERT_GT(got, 0);
    EXPECT_NE(std::string(shown).find("? Error: File not found error in file MEMBERS"), std::string::npos);
    EXPECT_EQ(result.errors, "");
    EXPECT_EQ(result.status, 1);
}

// The first members are the respondents of the folded question and the later ones are not, so the
// percentage of A is later * 100 / first: 327 of 1 gives 32700, and 984 of 3 gives 32800, which is
// too much.
struct OverflowCase {
    const char* name;
    int first;                // members who answered slot 1 with B
    int later;                // members who answered only slot 2, with A
    std::string answer_line;  // empty when the percentage overflows
};

class PercentageOverflow : public testing::TestWithParam<OverflowCase> { };

// Folded, the later answers count against the respondents of slot 1 only,
// so a percentage can pass 100; 32767 is the largest printed.
TEST_P(PercentageOverflow, StopsTheReportOnlyAbove32767)
{
    const OverflowCase& c = GetParam();
    FixtureDirectory directory;
    std::vector<std::string> members(static_cast<std::size_t>(c.first), member_record('M', 'T', {{1, "B"}}));
    // A blank in slot 1 keeps these members out of the respondents. Their A in slot 2 still
    // counts, because the header 2 folds both slots into one question.
    members.insert(members.end(), static_cast<std::size_t>(c.later), member_record('M', 'T', {{1, " A"}}));
    directory.write("MEMBERS", crlf_lines(members));
    // B stands before A, so its line with 100% is already printed when the percentage of A stops
    // the report.
    directory.write("MULTIPLE.1", crlf_lines({"2", "Question", "   B. Bee", "   A. Ay", "&X"}));
    // The second part shows whether the run went on: its heading follows a percentage that fits
    // and is missing after an overflow.
    directory.write("MULTIPLE.2", crlf_lines({"1", "   A. Never reached"}));
    ProgramResult result = talvork(directory);
    std::vector<std::string> expected{
        std::to_string(c.first + c.later) + " active callers", "", "", "*** MULTIPLE.1 ***", "", "Question",
        "   " + std::to_string(c.first) + " 100%   B. Bee"};
    if (!c.answer_line.empty()) {
        expected.insert(expected.end(),
                        {c.answer_line, "", "", "*** MULTIPLE.2 ***", "", "   0    %   A. Never reached"});
        expect_report(result.output, crlf_lines(expected));
        EXPECT_EQ(result.errors, "");
        EXPECT_EQ(result.status, 0);
    } else {
        expected.insert(expected.end(), {"", "? Error: REAL math overflow ", "  Error Code 2101", "  TALVORK"});
        expect_report(result.output, crlf_lines(expected));
        // The error report gives the class and the code; the limit that was passed is named in the
        // note on standard error.
        EXPECT_EQ(result.errors, "TALVORK: percentage above 32767\n");
        EXPECT_EQ(result.status, 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, PercentageOverflow,
                         testing::Values(OverflowCase{"Wide", 1, 327, " 327 32700%   A. Ay"},
                                         // 983 of 3 is 32766.67, rounded to the largest.
                                         OverflowCase{"Largest", 3, 983, " 983 32767%   A. Ay"},
                                         OverflowCase{"JustAboveTheLargest", 3, 984, ""},
                                         OverflowCase{"Above", 1, 328, ""}),
                         CaseName());

// The switch /2 is looked for in the arguments, not in the path by which
// the program was started.
TEST(Talvork, TwoGroupSwitchIsNotTakenFromTheProgramPath)
{
    FixtureDirectory directory;
    directory.write("MEMBERS", crlf_lines({member_record('M', 'T', {{1, "A"}})}));
    directory.write("MULTIPLE.1", crlf_lines({"1", "   A. Yes", "&X"}));
    // With this directory the path of the program contains /2, the text that switches two groups
    // on inside an argument. There is no MENUS file, so a run in two-group mode would end in an
    // error.
    std::filesystem::path program_directory = directory.path() / "2";
    std::filesystem::create_directory(program_directory);
    // A relative target of a symbolic link is resolved from the directory of the link, so the path
    // is made absolute before the link is set to it.
    std::filesystem::path program = std::filesystem::absolute(TALVORK_PATH);
    std::filesystem::path started_as = program_directory / program.filename();
    std::filesystem::create_symlink(program, started_as);
    ProgramResult result = run_program(started_as.string(), {}, directory.path());
    expect_report(result.output,
                  crlf_lines({"1 active callers", "", "", "*** MULTIPLE.1 ***", "", "   1 100%   A. Yes", ""}));
    EXPECT_EQ(result.errors, "");
    EXPECT_EQ(result.status, 0);
}

// A page served without a charset of its own is read in the charset its
// head names, which a browser looks for in the first 1024 bytes.
TEST(Talvork, PageNamesItsCharsetEarlyInItsHead)
{
    FixtureDirectory directory;
    write_questionnaire(directory);
    ProgramResult result = talvork(directory, {"--html"});
    // Without a closing head tag find gives npos and substr takes the whole output, which the
    // comparison of sizes on the next line catches.
    std::string head = result.output.substr(0, result.output.find("</head>"));
    ASSERT_NE(head.size(), result.output.size()) << result.output;
    std::size_t charset = head.find("<meta charset=\"utf-8\">");
    ASSERT_NE(charset, std::string::npos) << head;
    // The whole tag has to lie within the 1024 bytes, so its own length is taken off the limit for
    // where it may begin.
    EXPECT_LT(charset, 1024 - std::string("<meta charset=\"utf-8\">").size());
    EXPECT_GT(charset, head.find("<head>"));
}

// The time of the run as each form writes it, from the C library's own
// local time in the zone TZ names.
struct PreparedTime {
    std::string text;  // the heading's "MM-DD-YY at HH:MM:SS"
    std::string json;  // "YYYY-MM-DDTHH:MM:SS"
    std::string html;  // <time datetime="...">YYYY-MM-DD at HH:MM:SS</time>
    bool daylight_saving;
};

// Uses the zone that TZ named at the last tzset: localtime_r need not look at TZ itself, so
// whoever changes the variable has to call tzset first. tm_isdst is negative when nothing is known
// of daylight saving, which counts as none here.
PreparedTime prepared_time(std::time_t seconds)
{
    std::tm local{};
    localtime_r(&seconds, &local);
    char text[32];
    char json[32];
    char shown[32];
    std::strftime(text, sizeof text, "%m-%d-%y at %H:%M:%S", &local);
    std::strftime(json, sizeof json, "%Y-%m-%dT%H:%M:%S", &local);
    std::strftime(shown, sizeof shown, "%Y-%m-%d at %H:%M:%S", &local);
    return {text, json, std::string("<time datetime=\"") + json + "\">" + shown + "</time>", local.tm_isdst > 0};
}

// Whether some second from first to last is written as written in the
// form that form picks.
bool written_between(std::time_t first, std::time_t last, const std::string& output, std::string PreparedTime::*form)
{
    // The program reads the clock at some moment between first and last, so each second of that
    // span is tried, both ends included. form points to the member of PreparedTime to look for.
    for (std::time_t second = first; second <= last; ++second)
        if (output.find(prepared_time(second).*form) != std::string::npos)
            return true;
    return false;
}

// Japan keeps no daylight saving time; of New York and Sydney one keeps it
// at any time of the year.  Windows' C library reads TZ only as a name of
// three letters, an offset and a name for summer time, kept by the rules
// of the United States: for its programs the zones are Japan and New York
// alone, and New York is in summer time only from March to November.
TEST(Talvork, TimesAreTheLocalTimeOfTheZone)
{
    // What TZ may hold depends on the program under test and not on the system the test runs on,
    // so the file name decides.
    const bool windows_programs = std::string(TALVORK_PATH).ends_with(".exe");
    // In TZ the offset is what has to be added to local time to reach UTC, so JST-9 lies nine
    // hours ahead of it and EST5EDT five hours behind.
    std::vector<const char*> zones{"JST-9", "EST5EDT"};
    if (!windows_programs)
        zones = {"JST-9", "EST5EDT,M3.2.0,M11.1.0", "AEST-10AEDT,M10.1.0,M4.1.0/3"};
    const char* saved = std::getenv("TZ");
    // A copy is kept because the pointer from getenv may no longer hold the old value once setenv
    // has changed the variable.
    std::string saved_zone = saved != nullptr ? saved : "";
    FixtureDirectory directory;
    write_questionnaire(directory);
    bool with_daylight_saving = false;
    bool without_daylight_saving = false;
    for (const char* zone : zones) {
        // The new zone has to reach both sides: the program started below through its environment,
        // and the C library of this process through tzset, or the two would compute different
        // times.
        setenv("TZ", zone, 1);
        tzset();
        // Taken before the first run and again after the third, so the time written by each of the
        // three lies between them.
        std::time_t first = std::time(nullptr);
        ProgramResult text = talvork(directory);
        ProgramResult json = talvork(directory, {"--json"});
        ProgramResult html = talvork(directory, {"--html"});
        std::time_t last = std::time(nullptr);
        // The text form is searched in its first line alone, where the heading has the time.
        EXPECT_TRUE(written_between(first, last, text.output.substr(0, text.output.find("\r\n")), &PreparedTime::text))
            << zone << ": " << text.output.substr(0, 60);
        EXPECT_TRUE(written_between(first, last, json.output, &PreparedTime::json))
            << zone << ": " << json.output.substr(0, 60);
        EXPECT_TRUE(written_between(first, last, html.output, &PreparedTime::html)) << zone;
        (prepared_time(first).daylight_saving ? with_daylight_saving : without_daylight_saving) = true;
    }
    // Puts the variable back for the tests that follow. If there was none it is removed again, as
    // an empty TZ does not mean the same as no TZ.
    if (saved != nullptr)
        setenv("TZ", saved_zone.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
    // A Windows program is not run in the zone of Sydney, and New York may be in winter, so
    // daylight saving is not demanded of it. Japan provides the run without it at any time of the
    // year.
    EXPECT_TRUE(with_daylight_saving || windows_programs);
    EXPECT_TRUE(without_daylight_saving);
}

// 40000 is more than 32767, the largest signed number of 16 bits, both as the number of callers
// and as the count of an answer. With five digits the count is wider than its usual four columns
// and pushes the rest of the line one to the right.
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
    expect_report(result.output,
                  crlf_lines({"40000 active callers", "", "", "*** MULTIPLE.2 ***", "", "40000 100%   C. Yes"}));
}

// LF followed by CR is the wrong way round and does not end a line, so the first record stays
// whole and its A is counted. The byte 0x1A marks the end of a text file in DOS: the record before
// it still counts, the one after it does not. Hence 2 callers, one A, one B and no C.
TEST(Talvork, EndMarkAndStrayLineFeedsInMembers)
{
    FixtureDirectory directory;
    std::string damaged = member_record('M', 'T', {{1, "A"}});
    damaged[20] = '\n';
    damaged[21] = '\r';
    directory.write("MEMBERS",
                    damaged + "\r\n" + member_record('M', 'T', {{1, "B"}}) + "\x1a\r\n"
                        + member_record('M', 'T', {{1, "C"}}) + "\r\n");
    directory.write("MULTIPLE.1", crlf_lines({"1", "   A. a", "   B. b", "   C. c", "&X"}));
    ProgramResult result = talvork(directory);
    expect_report(result.output,
                  crlf_lines({"2 active callers", "", "", "*** MULTIPLE.1 ***", "", "   1  50%   A. a",
                              "   1  50%   B. b", "   0   0%   C. c", ""}));
}

// Without members there is nothing to divide by, yet each of the five parts is printed with its
// heading, a count of 0 and a percent sign without a number. An empty MEMBERS is not a failure, so
// the status is 0.
TEST(Talvork, EmptyMembersStillPrintsEverySection)
{
    FixtureDirectory directory;
    directory.write("MEMBERS", "");
    for (char part = '1'; part <= '5'; ++part)
        directory.write(std::string("MULTIPLE.") + part, crlf_lines({"1", "   A. Yes", "&X"}));
    ProgramResult result = talvork(directory);
    std::vector<std::string> expected{"0 active callers", ""};
    for (char part = '1'; part <= '5'; ++part)
        expected.insert(expected.end(),
                        {"", std::string("*** MULTIPLE.") + part + " ***", "", "   0    %   A. Yes", ""});
    expect_report(result.output, crlf_lines(expected));
    EXPECT_EQ(result.status, 0);
}

// Each header moves the slot on by its number, even a negative one: 1 + 29 = 30, then 35, 36, 36 -
// 40 = -4, -4 - 3 = -7 and -7 + 32767 = 32760. Slots above 30 or below 1 have neither answers nor
// respondents, so their lines show 0 and no percentage, and the run goes on to its normal end.
TEST(Talvork, SlotsOutsideThePartReadAsZero)
{
    FixtureDirectory directory;
    std::string answers(30, 'A');
    // Index 29 is slot 30, the last of the part. Its B differs from the A of the others, so 100%
    // for B and 0% for A show that this very slot was read.
    answers[29] = 'B';
    directory.write("MEMBERS", crlf_lines({member_record('M', 'T', {{1, answers}})}));
    // A row for each question block.
    // clang-format off
    directory.write("MULTIPLE.1", crlf_lines({
        "29", "&X",                          // slots 1 to 29
        "5", "   A. Slot 30", "   B. Slot 30", "&X",  // folds slot 30 with four that do not exist
        "1", "   A. Slot 35", "&X",
        "-40", "   A. Slot 36", "&X",        // back to slot -4
        "-3", "   A. Slot -4", "&X",
        "32767", "   A. Slot -7", "&X",
        "1", "   A. Far beyond", "&X",
    }));
    // clang-format on
    ProgramResult result = talvork(directory);
    expect_report(result.output,
                  crlf_lines({
                      "1 active callers",
                      "",
                      "",
                      "*** MULTIPLE.1 ***",
                      "",
                      "",
                      "   0   0%   A. Slot 30",
                      "   1 100%   B. Slot 30",
                      "",
                      "   0    %   A. Slot 35",
                      "",
                      "   0    %   A. Slot 36",
                      "",
                      "   0    %   A. Slot -4",
                      "",
                      "   0    %   A. Slot -7",
                      "",
                      "   0    %   A. Far beyond",
                      "",
                  }));
    EXPECT_EQ(result.status, 0);
}

}
