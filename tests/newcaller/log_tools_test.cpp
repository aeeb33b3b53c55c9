// What ncexport and nclist share: the log they read, found ignoring case,
// how a read of it that fails is told, and what they make and note of how
// the log begins.

#include "case_name.h"
#include "export_log.h"
#include "fixture_directory.h"
#include "list_log.h"
#include "log_file.h"
#include "log_run.h"
#include "program_cases.h"
#include "sample_files.h"
#include "text_export.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <string>
#include <tuple>
#include <unistd.h>
#include <vector>

namespace {

struct LogTool {
    const char* name;
    std::string program;
    LogScan scan;
    std::string jane_output;  // what it writes for Jane Doe's record
};

class LogTools : public testing::TestWithParam<LogTool> { };

TEST_P(LogTools, FindTheLogIgnoringCase)
{
    const LogTool& tool = GetParam();
    for (const char* name : {"REALNAME", "RealName"}) {
        ProgramResult result = run_with_log(tool.program, jane, name);
        EXPECT_EQ(result.output, tool.jane_output) << name;
        EXPECT_EQ(result.errors, "") << name;
        EXPECT_EQ(result.status, 0) << name;
    }
}

// A directory open for reading fails the first read with EISDIR.
TEST_P(LogTools, ReportAReadFailure)
{
    const LogTool& tool = GetParam();
    FixtureDirectory directory;
    int fd = open(directory.path().c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    LogRun run = run_on_log(tool.scan, fd);
    close(fd);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.output, "");
    EXPECT_EQ(run.errors, std::string(tool.name) + ": cannot read realname: Is a directory\n");
}

INSTANTIATE_TEST_SUITE_P(Tools, LogTools,
                         testing::Values(LogTool{"ncexport", NCEXPORT_PATH, export_log<text_export>, jane_export},
                                         LogTool{"nclist", NCLIST_PATH, list_log, jane_list}),
                         CaseName());

// A log as an editor or a copy may have made it, what each tool writes of
// it, and its notes, each after "PROGRAM: realname".
struct StartCase {
    const char* name;
    std::string log;
    std::string export_output;
    std::string list_output;
    std::vector<std::string> notes = {};
};

class StartOfTheLog : public testing::TestWithParam<StartCase> { };

TEST_P(StartOfTheLog, IsReadAndNotedByBothTools)
{
    const StartCase& c = GetParam();
    for (const auto& [program, name, output] :
         {std::tuple{NCEXPORT_PATH, "ncexport", c.export_output}, std::tuple{NCLIST_PATH, "nclist", c.list_output}}) {
        std::string notes;
        for (const std::string& note : c.notes)
            notes += std::string(name) + ": realname" + note + "\n";
        ProgramResult result = run_with_log(program, c.log);
        EXPECT_EQ(result.output, output) << name;
        EXPECT_EQ(result.errors, notes) << name;
        EXPECT_EQ(result.status, 0) << name;
    }
}

const std::string mark_note = ": begins with a UTF-8 byte-order mark; this program skips it";
const std::string utf16_note = ": looks like UTF-16 text; this program reads 8-bit PC text";
const std::string lone_cr_note = ": lines end in CR without LF; this program reads LF line ends";
const std::string left_out_at_1 = ":1: record without a caller number left out";

const std::string mark = "\xEF\xBB\xBF";
std::string record_from(const std::string& from)
{
    return crlf_lines(
        {"9", from, "To: SYSOP", "Date: 01/02/93 10:00", "Subject: New Caller/HELLO", "-----", "d1", "d2", "d3", "d4"});
}
const std::string bob = record_from("From: BOB 7");
const std::string bob_export = "BOB\t7\t01/02/93\td1\td2\td3\td4\tHELLO\tNEW\r\n";
const std::string bob_list = "#7 d1/d2/d3/d4\r\n";

INSTANTIATE_TEST_SUITE_P(
    Cases, StartOfTheLog,
    testing::Values(
        StartCase{"ByteOrderMark", mark + jane + bob, jane_export + bob_export, jane_list + bob_list, {mark_note}},
        StartCase{"ByteOrderMarkAlone", mark, "", "", {mark_note}},
        StartCase{"ByteOrderMarkThenEndOfFileByte", mark + "\x1A" + jane, "", "", {mark_note}},
        // The mark's line is line 1, and the mark's note comes first.
        StartCase{"ByteOrderMarkThenRecordLeftOut",
                  mark + record_from("From: NOBODY") + jane,
                  jane_export,
                  jane_list,
                  {mark_note, left_out_at_1}},
        StartCase{"ByteOrderMarkOnALaterLine", jane + mark + bob, jane_export, jane_list},
        StartCase{"PartOfAByteOrderMark", "\xEF\xBB" + jane + bob, bob_export, bob_list},
        // Every line but the first begins with the NUL of its LF, and so
        // has no text: only the first, "9", is a marker.
        StartCase{"LittleEndian", utf16(jane + bob, true), "", "", {utf16_note, left_out_at_1}},
        StartCase{"LittleEndianWithMark", "\xFF\xFE" + utf16(jane + bob, true), "", "", {utf16_note}},
        StartCase{"BigEndian", utf16(jane + bob, false), "", "", {utf16_note}},
        StartCase{"BigEndianWithMark", "\xFE\xFF" + utf16(jane + bob, false), "", "", {utf16_note}},
        StartCase{"LinesHoldingNul",
                  crlf_lines({"9", std::string("From: AL 3\0X", 12), "x", "Date: 1 2", "Subject: New Caller/S", "x",
                              std::string("a\0b", 3), "b", std::string("\0c", 2), "d"})
                      + bob,
                  "AL\t3\t1\ta\tb\t\td\tS\tNEW\r\n" + bob_export, "#3 a/b//d\r\n" + bob_list},
        // A first line in the pattern of UTF-16 is not enough: the first
        // read is judged whole.
        StartCase{"FirstLineLikeUtf16", utf16("ABCDEFGH", true) + "\r\n" + jane, jane_export, jane_list},
        // The log is one line, a marker by its leading 9, whose record is
        // left out.
        StartCase{"CarriageReturnsAlone",
                  mark + "9\rFrom: AL 3\rx\rDate: 1 2\rSubject: New Caller/S\rx\ra\rb\rc\rd\r",
                  "",
                  "",
                  {mark_note, lone_cr_note, left_out_at_1}},
        // CR LF, LF and a lone CR are as ever, with no note.
        StartCase{"MixedLineEnds", "9\nFrom: AL 3\r\nx\nDate: 1 2\r\nSubject: New Caller/S\nx\r\na\rb\nc\nd\n\ne",
                  "AL\t3\t1\ta\rb\tc\td\t\tS\tNEW\r\n", "#3 a\rb/c/d/\r\n"},
        StartCase{"CarriageReturnsAloneThenALineFeed", "Log opened\rby the sysop\n" + jane, jane_export, jane_list}),
    CaseName());

}
