#include "case_name.h"
#include "fixture_directory.h"
#include "log_file.h"
#include "program_cases.h"

#include <gtest/gtest.h>

namespace {

const std::string nclist = NCLIST_PATH;

std::string record(const std::string& from, const std::string& d1, const std::string& d2, const std::string& d3,
                   const std::string& d4)
{
    return crlf_lines(
        {"9", from, "To: SYSOP", "Date: 01/02/93 10:00", "Subject: New Caller/HELLO", "-----", d1, d2, d3, d4});
}

std::string left_out(int line)
{
    return "nclist: realname:" + std::to_string(line) + ": record without a caller number left out\n";
}

class NclistRun : public testing::TestWithParam<ProgramCase> { };

TEST_P(NclistRun, WritesOneLinePerNewCaller)
{
    const ProgramCase& c = GetParam();
    ProgramResult result = run_with_log(nclist, c.log);
    EXPECT_EQ(result.output, c.output);
    EXPECT_EQ(result.errors, c.errors);
    EXPECT_EQ(result.status, c.status);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NclistRun,
    testing::Values(
        ProgramCase{"NewCaller", crlf_lines({"Log opened", "10"}) + jane + "trailer\r\n", jane_list},
        ProgramCase{"FittedToSeventyNine", record("From: AL 7", repeated(79, 'a'), repeated(79, 'b'), "ccccc", "ddddd"),
                    "#7 " + repeated(31, 'a') + "/" + repeated(31, 'b') + "/ccccc/ddddd\r\n"},
        ProgramCase{"LongLinesDoNotShiftTheRecord",
                    record("From: AL 1", repeated(80, 'a'), repeated(5000, 'b'), repeated(79, 'c'), "last"),
                    "#1 " + repeated(23, 'a') + "/" + repeated(23, 'b') + "/" + repeated(23, 'c') + "/last\r\n"},
        ProgramCase{"NumberWithoutName", record("From: 12", "a", "b", "c", "d"), "#12 a/b/c/d\r\n"},
        ProgramCase{"NameWithoutNumber", record("From: BOB", "a", "b", "c", "d") + jane, jane_list, left_out(1)},
        ProgramCase{"NameEndingInBlank", jane + record("From: BOB ", "a", "b", "c", "d") + jane, jane_list + jane_list,
                    left_out(11)},
        ProgramCase{"LeftOutRecordIsSkippedWhole",
                    crlf_lines({"9", "From: GUEST", "9", "9", "9", "9", "9", "9", "9", "9"}) + jane, jane_list,
                    left_out(1)},
        ProgramCase{"NothingReadAfterTheLastLine", jane + "99\r\n", jane_list},
        ProgramCase{"RecordCutShort", jane + "9\r\nFrom: ANN LEE 77\r\nTo: SYSOP", jane_list + "#77 ///\r\n"},
        ProgramCase{"TabsAndSlashesInDetails", record("From: MO 8", "one\ttwo", "a/b", "", "c"),
                    "#8 one\ttwo/a/b//c\r\n"},
        ProgramCase{"NoRecords", crlf_lines({"Log opened", "nothing new"}), ""}, ProgramCase{"EmptyLog", "", ""},
        ProgramCase{"MissingLog", std::nullopt, "", "nclist: cannot open realname: No such file or directory\n", 1}),
    CaseName());

std::string start_note(const std::string& reason)
{
    return "nclist: realname: " + reason + "\n";
}

const std::string mark_note = start_note("begins with a UTF-8 byte-order mark; this program skips it");
const std::string utf16_note = start_note("looks like UTF-16 text; this program reads 8-bit PC text");
const std::string lone_cr_note = start_note("lines end in CR without LF; this program reads LF line ends");

const std::string mark = "\xEF\xBB\xBF";
const std::string bob = record("From: BOB 7", "d1", "d2", "d3", "d4");
const std::string bob_list = "#7 d1/d2/d3/d4\r\n";

// How a log begins: what an editor or a copy may have made of it.
INSTANTIATE_TEST_SUITE_P(
    StartOfTheLog, NclistRun,
    testing::Values(
        ProgramCase{"ByteOrderMark", mark + jane + bob, jane_list + bob_list, mark_note},
        ProgramCase{"ByteOrderMarkAlone", mark, "", mark_note},
        ProgramCase{"ByteOrderMarkThenEndOfFileByte", mark + "\x1A" + jane, "", mark_note},
        // The mark's line is line 1, and the mark's note comes first.
        ProgramCase{"ByteOrderMarkThenRecordLeftOut", mark + record("From: NOBODY", "a", "b", "c", "d") + jane,
                    jane_list, mark_note + left_out(1)},
        ProgramCase{"ByteOrderMarkOnALaterLine", jane + mark + bob, jane_list},
        ProgramCase{"PartOfAByteOrderMark", "\xEF\xBB" + jane + bob, bob_list},
        // Every line but the first begins with the NUL of its LF, and so
        // has no text: only the first, "9", is a marker.
        ProgramCase{"LittleEndian", utf16(jane + bob, true), "", utf16_note + left_out(1)},
        ProgramCase{"LittleEndianWithMark", "\xFF\xFE" + utf16(jane + bob, true), "", utf16_note},
        ProgramCase{"BigEndian", utf16(jane + bob, false), "", utf16_note},
        ProgramCase{"BigEndianWithMark", "\xFE\xFF" + utf16(jane + bob, false), "", utf16_note},
        ProgramCase{"LinesHoldingNul",
                    record(std::string("From: AL 3\0X", 12), std::string("a\0b", 3), "b", std::string("\0c", 2), "d")
                        + bob,
                    "#3 a/b//d\r\n" + bob_list},
        // A first line in the pattern of UTF-16 is not enough: the first
        // read is judged whole.
        ProgramCase{"FirstLineLikeUtf16", utf16("ABCDEFGH", true) + "\r\n" + jane, jane_list},
        // The log is one line, a marker by its leading 9, whose record is
        // left out.
        ProgramCase{"CarriageReturnsAlone",
                    mark + "9\rFrom: AL 3\rx\rDate: 1 2\rSubject: New Caller/S\rx\ra\rb\rc\rd\r", "",
                    mark_note + lone_cr_note + left_out(1)},
        // CR LF, LF and a lone CR are as ever, with no note.
        ProgramCase{"MixedLineEnds", "9\nFrom: AL 3\r\nx\nDate: 1 2\r\nSubject: New Caller/S\nx\r\na\rb\nc\nd\n\ne",
                    "#3 a\rb/c/d/\r\n"},
        ProgramCase{"CarriageReturnsAloneThenALineFeed", "Log opened\rby the sysop\n" + jane, jane_list}),
    CaseName());

}
