#include "fault_support.h"

#include <tuple>
#include <utility>

namespace {

// Every byte value but 1Ah, the end mark, five times over: one line with
// NUL, lone CR and LF, tabs and every high byte, but no CR LF pair.  Its
// position 54 holds '7', and positions 104 to 253 no letter A to Y.
std::string garbage()
{
    std::string bytes;
    for (int round = 0; round < 5; ++round)
        for (int value = 0; value < 256; ++value)
            if (value != 0x1A)
                bytes += static_cast<char>(value);
    return bytes;
}

std::string with_bytes(std::string text, const std::vector<std::pair<std::size_t, char>>& changes)
{
    for (const auto& [position, byte] : changes)
        text[position] = byte;
    return text;
}

const std::string nul(1, '\0');

// The report of MEMBERS and part 1 in single-group mode, after its first line.
struct ReportCase {
    const char* name;
    std::vector<std::string> arguments;
    std::string menus;
    std::string members;
    std::string part1;
    std::vector<std::string> after_heading;
    std::string errors = {};
};

class BadReportInput : public testing::TestWithParam<ReportCase> { };

// Only a file whose first read holds an LF and no CR LF, which looks like
// a file of LF lines, is noted; an LF inside a record of a CR LF file is
// not.  A part file is noted for a byte-order mark or lines that end CR CR
// LF, which make its first question header no number.
TEST_P(BadReportInput, PrintsTheWholeReport)
{
    const ReportCase& c = GetParam();
    FixtureDirectory directory;
    if (!c.menus.empty())
        directory.write("MENUS", c.menus);
    directory.write("MEMBERS", c.members);
    directory.write("MULTIPLE.1", c.part1);
    TimedRun run = run_keeping_inputs(talvork_program, c.arguments, directory);
    expect_report(run.result.output, crlf_lines(c.after_heading));
    EXPECT_EQ(run.result.errors, c.errors);
    EXPECT_EQ(run.result.status, 0);
    EXPECT_LT(run.seconds, 20.0);
}

std::vector<std::string> report(const std::string& active, const std::vector<std::string>& part1)
{
    std::vector<std::string> lines{active + " active callers", ""};
    std::vector<std::string> part = section('1', part1);
    lines.insert(lines.end(), part.begin(), part.end());
    return lines;
}

std::vector<std::string> answers(const std::string& yes, const std::string& no)
{
    return {"Do you like the board?", yes + "   A. Yes", no + "   B. No", ""};
}

std::string lone_line_feeds(const std::string& name)
{
    return "TALVORK: " + name + ": lines end in LF without CR; this program reads CR LF line ends\n";
}

std::string lone_carriage_returns(const std::string& name)
{
    return "TALVORK: " + name + ": lines end in CR without LF; this program reads CR LF line ends\n";
}

std::string utf16_note(const std::string& name)
{
    return "TALVORK: " + name + ": looks like UTF-16 text; this program reads 8-bit PC text\n";
}

// The lines with CR alone at their ends.
std::string carriage_return_lines(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\r";
    return text;
}

INSTANTIATE_TEST_SUITE_P(
    Members, BadReportInput,
    testing::Values(
        // NUL bytes are ordinary characters, a record of them is not active.
        ReportCase{"NulBytes",
                   {},
                   "",
                   crlf_lines({with_bytes(member_record('M', 'T', {{1, "A"}}),
                                          {{0, '\0'}, {5, '\0'}, {60, '\0'}, {105, '\0'}}),
                               std::string(254, '\0'), with_bytes(std::string(254, '\0'), {{54, 'T'}, {104, 'B'}})}),
                   questionnaire,
                   report("2", answers("   1  50%", "   1  50%"))},
        // A lone CR or LF is data inside a record, at its start or just before
        // its line end.
        ReportCase{"LoneCarriageReturnsAndLineFeeds",
                   {},
                   "",
                   crlf_lines({with_bytes(member_record('M', 'T', {{1, "A"}}), {{10, '\n'}, {20, '\r'}}),
                               with_bytes(member_record('M', 'T', {{1, "B"}}), {{0, '\n'}}),
                               with_bytes(member_record('M', 'T', {{1, "B"}}), {{253, '\r'}}), "\n\r"}),
                   questionnaire,
                   report("3", answers("   1  33%", "   2  67%"))},
        ReportCase{"CarriageReturnsAlone",
                   {},
                   "",
                   carriage_return_lines({member_record('M', 'T', {{1, "A"}}), member_record('M', 'T', {{1, "B"}})}),
                   questionnaire,
                   report("1", answers("   1 100%", "   0   0%")),
                   lone_carriage_returns("MEMBERS")},
        // One line, whose position 54 holds a NUL: no member is active.
        ReportCase{"Utf16",
                   {},
                   "",
                   utf16(two_members, true),
                   questionnaire,
                   report("0", answers("   0    %", "   0    %")),
                   utf16_note("MEMBERS")},
        // The record holding 1Ah ends before its status; nothing after it counts.
        ReportCase{"EndOfFileByteInTheMiddle",
                   {},
                   "",
                   crlf_lines({member_record('M', 'T', {{1, "A"}}),
                               with_bytes(member_record('F', 'T', {{1, "B"}}), {{30, '\x1a'}}),
                               member_record('M', 'T', {{1, "B"}})}),
                   questionnaire,
                   report("1", answers("   1 100%", "   0   0%"))},
        ReportCase{"BinaryGarbage",
                   {},
                   "",
                   crlf_lines({garbage(), member_record('M', 'T', {{1, "A"}}), with_bytes(garbage(), {{54, 'T'}})}),
                   questionnaire,
                   report("2", answers("   1 100%", "   0   0%"))},
        // Only the first 254 characters make the record: the letters after them
        // are not answers.
        ReportCase{"LinesOfOneHundredThousandCharacters",
                   {},
                   "",
                   crlf_lines({member_record('M', 'T', {{1, "A"}}) + std::string(100000 - 254, 'Y'),
                               with_bytes(std::string(100000, 'B'), {{54, 'T'}})}),
                   questionnaire,
                   report("2", answers("   1  50%", "   1  50%"))}),
    CaseName());

INSTANTIATE_TEST_SUITE_P(
    PartFile, BadReportInput,
    testing::Values(
        ReportCase{"NulBytes",
                   {},
                   "",
                   two_members,
                   crlf_lines({"1", "Q" + nul + "uestion", "   A. Yes" + nul, "   B." + nul + "No", nul + "&X",
                               "   B. No", "&X"}),
                   report("2",
                          {"Q" + nul + "uestion", "   1  50%   A. Yes" + nul, "   B." + nul + "No", nul + "&X",
                           "   1  50%   B. No", ""})},
        ReportCase{
            "LoneCarriageReturnsAndLineFeeds",
            {},
            "",
            two_members,
            crlf_lines({"1", "A line\nwith a line feed", "   A. Yes", "\n   B. No", "   B. No\r", "&X"}),
            report("2", {"A line\nwith a line feed", "   1  50%   A. Yes", "\n   B. No", "   1  50%   B. No\r", ""})},
        // 1Ah ends the file inside the block: the section ends there.
        ReportCase{"EndOfFileByteInTheMiddle",
                   {},
                   "",
                   two_members,
                   crlf_lines({"1", "   A. Yes",
                               // Two literals, so that the escape ends before the A.
                               // NOLINTNEXTLINE(bugprone-suspicious-missing-comma)
                               "Before\x1a"
                               "After",
                               "   B. No", "&X"}),
                   report("2", {"   1  50%   A. Yes", "Before"})},
        ReportCase{"BinaryGarbage",
                   {},
                   "",
                   two_members,
                   crlf_lines({"1", garbage(), "   A. Yes", "&X"}),
                   report("2", {garbage().substr(0, 80), "   1  50%   A. Yes", ""})},
        ReportCase{"GarbageHeader", {}, "", two_members, crlf_lines({garbage(), "   A. Yes", "&X"}), report("2", {})},
        ReportCase{"CarriageReturnsAlone",
                   {},
                   "",
                   two_members,
                   carriage_return_lines({"1", "Do you like the board?", "   A. Yes", "&X"}),
                   report("2", {}),
                   lone_carriage_returns("MULTIPLE.1")},
        ReportCase{"Utf16", {}, "", two_members, utf16(questionnaire, true), report("2", {}), utf16_note("MULTIPLE.1")},
        ReportCase{"Utf16WithMark",
                   {},
                   "",
                   two_members,
                   "\xFE\xFF" + utf16(questionnaire, false),
                   report("2", {}),
                   utf16_note("MULTIPLE.1")},
        ReportCase{
            "ByteOrderMark",
            {},
            "",
            two_members,
            "\xEF\xBB\xBF" + questionnaire,
            report("2", {}),
            "TALVORK: MULTIPLE.1: begins with a UTF-8 byte-order mark; this program reads PC text without one\n"},
        ReportCase{"DoubledCarriageReturns",
                   {},
                   "",
                   two_members,
                   "1\r\r\nDo you like the board?\r\r\n   A. Yes\r\r\n&X\r\r\n",
                   report("2", {}),
                   "TALVORK: MULTIPLE.1: lines end in CR CR LF; this program reads CR LF line ends\n"},
        // A line keeps its first 80 characters, an answer line of them its first 70.
        ReportCase{
            "LinesOfOneHundredThousandCharacters",
            {},
            "",
            two_members,
            crlf_lines({"1", std::string(100000, '='), "   A. Yes", "   B. " + std::string(99994, 'b'), "&X"}),
            report("2", {std::string(80, '='), "   1  50%   A. Yes", "   1  50%   B. " + std::string(64, 'b'), ""})}),
    CaseName());

INSTANTIATE_TEST_SUITE_P(Menus, BadReportInput,
                         testing::Values(
                             // A lone LF stays inside the first line; NUL is the second group letter.
                             ReportCase{"LoneLineFeedAndNulByte",
                                        {"/2"},
                                        "GROUPS\nXX\r\nM" + nul + "\r\n",
                                        two_members,
                                        questionnaire,
                                        report("2",
                                               {"Do you like the board?", "   1M/100%   0" + nul + "/ 0%    A. Yes",
                                                "   0M/ 0%    1" + nul + "/100%   B. No", ""})}),
                         CaseName());

// The notes from the first read of each file, MENUS (for /2, when given),
// MEMBERS and the part files given, in that order; no more.  Where a case
// gives the report after its heading, it shows what the note warns of.
struct FileNotesCase {
    const char* name;
    std::string menus;
    std::string members;
    std::vector<std::string> parts;
    std::string errors;
    int status = 0;
    std::vector<std::string> after_heading = {};
};

class FileNotes : public testing::TestWithParam<FileNotesCase> { };

TEST_P(FileNotes, SayHowEachFileWasWritten)
{
    const FileNotesCase& c = GetParam();
    FixtureDirectory directory;
    if (!c.menus.empty())
        directory.write("MENUS", c.menus);
    directory.write("MEMBERS", c.members);
    for (std::size_t part = 0; part < c.parts.size(); ++part)
        directory.write("MULTIPLE." + std::to_string(part + 1), c.parts[part]);
    std::vector<std::string> arguments;
    if (!c.menus.empty())
        arguments.emplace_back("/2");
    TimedRun run = run_keeping_inputs(talvork_program, arguments, directory);
    EXPECT_EQ(run.result.errors, c.errors);
    EXPECT_EQ(run.result.status, c.status);
    if (!c.after_heading.empty())
        expect_report(run.result.output, crlf_lines(c.after_heading));
}

const std::string menus = crlf_lines({"GROUPS", "MF"});
const std::string no_second_line = "TALVORK: MENUS: no second line, which holds the group letters\n";

INSTANTIATE_TEST_SUITE_P(
    Cases, FileNotes,
    testing::Values(
        FileNotesCase{"CarriageReturnLineFeedFiles", menus, two_members, {questionnaire, questionnaire}, ""},
        // A member record may begin with any byte and end with a CR, and
        // the first line of MENUS is not used.
        FileNotesCase{"MembersAndMenusWithMarkAndDoubledCarriageReturn",
                      "\xEF\xBB\xBF" + crlf_lines({"GROUPS\r", "MF"}),
                      "\xEF\xBB\xBF" + crlf_lines({with_bytes(member_record('M', 'T'), {{253, '\r'}})}) + two_members,
                      {questionnaire},
                      ""},
        // MENUS's second line is never found.
        FileNotesCase{"MenusOfCarriageReturns",
                      carriage_return_lines({"GROUPS", "MF"}),
                      two_members,
                      {},
                      lone_carriage_returns("MENUS") + no_second_line,
                      1},
        FileNotesCase{"MenusInUtf16", utf16(menus, false), two_members, {}, utf16_note("MENUS") + no_second_line, 1},
        // A file whose lines end in LF alone reads as one long line: MENUS
        // has no second line, the two records of MEMBERS are one whose first
        // 254 characters are the first record, and a part file's section is
        // its title alone.
        FileNotesCase{
            "MenusOfLineFeeds", "GROUPS\nMF\n", two_members, {}, lone_line_feeds("MENUS") + no_second_line, 1},
        FileNotesCase{"MembersOfLineFeeds",
                      "",
                      member_record('M', 'T', {{1, "A"}}) + "\n" + member_record('M', 'T', {{1, "B"}}) + "\n",
                      {questionnaire},
                      lone_line_feeds("MEMBERS"),
                      0,
                      report("1", answers("   1 100%", "   0   0%"))},
        FileNotesCase{"PartFileOfLineFeeds",
                      "",
                      two_members,
                      {"1\n   A. Yes\n&X\n"},
                      lone_line_feeds("MULTIPLE.1"),
                      0,
                      report("2", {})},
        FileNotesCase{"MembersInUtf16WithMark",
                      "",
                      "\xFF\xFE" + utf16(two_members, true),
                      {questionnaire},
                      utf16_note("MEMBERS")},
        // What one file showed is not carried into the next, even where
        // the next is empty.
        FileNotesCase{"EachFileOnItsOwn",
                      "",
                      carriage_return_lines({member_record('M', 'T'), member_record('F', 'T')}),
                      {questionnaire, utf16(questionnaire, true), "", carriage_return_lines({"1", "   A. Yes"}), ""},
                      lone_carriage_returns("MEMBERS") + utf16_note("MULTIPLE.2")
                          + lone_carriage_returns("MULTIPLE.4")},
        FileNotesCase{"LineFeedsNotCarriedIntoTheNext",
                      "",
                      two_members,
                      {"1\n   A. Yes\n&X\n", "", questionnaire},
                      lone_line_feeds("MULTIPLE.1")}),
    CaseName());

TEST(BadReportInput, MenusEndedByItsEndMarkAfterOneLine)
{
    FixtureDirectory directory;
    directory.write("MENUS", "GR\x1aOUPS\r\nMF\r\n");
    directory.write("MEMBERS", two_members);
    TimedRun run = run_keeping_inputs(talvork_program, {"/2"}, directory);
    EXPECT_EQ(run.result.output,
              crlf_lines({"", "? Error: Operation error in file MENUS", "  Error Code 1103", "  TALVORK: MENUS"}));
    EXPECT_EQ(run.result.status, 1);
}

// The same log through both log tools.
struct LogCase {
    const char* name;
    std::string log;
    std::string export_output;
    std::string list_output;
    int left_out_line;  // the marker line of a record left out, or 0
};

// A log tool, and which of a case's outputs is its.
struct LogTool {
    const char* name;
    std::string program;
    std::string LogCase::*output;
};

const LogTool log_tools[] = {{"ncexport", ncexport_program, &LogCase::export_output},
                             {"nclist", nclist_program, &LogCase::list_output}};

class BadLog : public testing::TestWithParam<std::tuple<LogTool, LogCase>> { };

std::string left_out(const std::string& program, int line)
{
    return line == 0 ? ""
                     : program + ": realname:" + std::to_string(line) + ": record without a caller number left out\n";
}

TEST_P(BadLog, EveryRecordWithACallerNumberIsWritten)
{
    const auto& [tool, c] = GetParam();
    FixtureDirectory directory;
    directory.write("realname", c.log);
    TimedRun run = run_keeping_inputs(tool.program, {}, directory);
    EXPECT_EQ(run.result.output, c.*tool.output);
    EXPECT_EQ(run.result.errors, left_out(tool.name, c.left_out_line));
    EXPECT_EQ(run.result.status, 0);
    EXPECT_LT(run.seconds, 20.0);
}

std::string line_feed_lines(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadLog,
    testing::Combine(
        testing::ValuesIn(log_tools),
        testing::Values(
            // A NUL ends the text of its line: the first From line has no caller
            // number left, the second detail line is cut.
            LogCase{"NulBytes",
                    crlf_lines(jane_lines("From: JANE" + nul + "DOE 1234"))
                        + crlf_lines(jane_lines("From: JANE DOE 1234", "Subject: New Caller/FIRST CALL",
                                                {"first detail", "second" + nul + " hidden", "third detail",
                                                 "fourth detail"})),
                    "JANE DOE\t1234\t03/15/93\tfirst detail\tsecond\tthird detail\tfourth detail\tFIRST CALL\tNEW\r\n",
                    "#1234 first detail/second/third detail/fourth detail\r\n", 1},
            // Only the CR directly before the LF belongs to the line end.
            LogCase{
                "LoneCarriageReturns",
                crlf_lines(jane_lines("From: JANE DOE 1234", "Subject: New Caller/FIRST\rCALL",
                                      {"first\rdetail", "second\r", "third detail", "fourth detail"})),
                "JANE DOE\t1234\t03/15/93\tfirst\rdetail\tsecond\r\tthird detail\tfourth detail\tFIRST\rCALL\tNEW\r\n",
                "#1234 first\rdetail/second\r/third detail/fourth detail\r\n", 0},
            LogCase{"LoneLineFeeds", line_feed_lines(jane_lines()) + jane, jane_export + jane_export,
                    jane_list + jane_list, 0},
            // The log ends at 1Ah: the From line before it has no caller number, and
            // the record after it is never read.
            LogCase{"EndOfFileByteInTheMiddle",
                    jane
                        + "9\r\nFrom: BO\x1a"
                          "B 5\r\n"
                        + jane,
                    jane_export, jane_list, 11},
            LogCase{"BinaryGarbage", garbage() + "\r\n" + jane + garbage(), jane_export, jane_list, 0},
            // 1Ah ends the log also when more of it comes in later reads.
            LogCase{"EndOfFileByteBeforeLaterBlocks", "Log opened\r\n\x1a" + repeated_text(jane, 3000), "", "", 0},
            // A caller number is read in 16 bits; one that comes out negative is
            // still a caller number.
            LogCase{
                "CallerNumberWrapsNegative",
                crlf_lines(jane_lines("From: BOB STONE 40000", "Subject: New Caller/FIRST CALL", {"a", "b", "c", "d"})),
                "BOB STONE\t-25536\t03/15/93\ta\tb\tc\td\tFIRST CALL\tNEW\r\n", "#-25536 a/b/c/d\r\n", 0},
            // A line keeps its first 79 characters; nclist then shortens the long
            // detail line alone until the line fits.
            LogCase{"LinesOfOneHundredThousandCharacters",
                    std::string(100000, 'x') + "\r\n"
                        + crlf_lines(jane_lines("From: JANE DOE 1234", "Subject: New Caller/FIRST CALL",
                                                {"first detail", "second detail", std::string(100000, 'd'),
                                                 "fourth detail"})),
                    "JANE DOE\t1234\t03/15/93\tfirst detail\tsecond detail\t" + std::string(79, 'd')
                        + "\tfourth detail\tFIRST CALL\tNEW\r\n",
                    "#1234 first detail/second detail/" + std::string(32, 'd') + "/fourth detail\r\n", 0})),
    [](const testing::TestParamInfo<BadLog::ParamType>& test) {
        return std::string(std::get<0>(test.param).name) + "_" + std::get<1>(test.param).name;
    });

}
