/*
 * Runs the ncexport program on one log after another and compares its output, error text and exit
 * status with what is expected. The cases go through run_with_log, which puts the log in a
 * directory of its own and starts the program there, so they share no state. The helpers build
 * records that differ mainly in their From line, filler of an exact size, and the message for a
 * record left out.
 */
#include "case_name.h"
#include "fixture_directory.h"
#include "log_file.h"
#include "program_cases.h"

#include <gtest/gtest.h>

namespace {

const std::string ncexport = NCEXPORT_PATH;

// A record whose From line is from, with plain other lines.
std::string record_from(const std::string& from, const std::string& marker = "9")
{
    // A marker counts by its value as a 16-bit number, so 65545 starts a record as 9 does: 65545 -
    // 65536 = 9.
    return crlf_lines({marker, from, "To: SYSOP", "Date: 01/02/93 10:00", "Subject: New Caller/HELLO", "-----", "d1",
                       "d2", "d3", "d4"});
}

std::string left_out(int line)
{
    return "ncexport: realname:" + std::to_string(line) + ": record without a caller number left out\n";
}

// Lines of 80 bytes with their CR LF, and one shorter, count bytes in all.
std::string filler_lines(std::size_t count)
{
    std::string lines;
    // Stopping at 80 leaves bytes for the last line even when count is a multiple of 80. 131,069
    // gives 1,638 full lines and a last one of 29 bytes.
    for (; count > 80; count -= 80)
        lines += repeated(78, 'x') + "\r\n";
    // At least 2 must be left here, or the unsigned subtraction wraps; count must therefore not
    // leave 1 when divided by 80.
    return lines + repeated(count - 2, 'x') + "\r\n";
}

class NcexportRun : public testing::TestWithParam<ProgramCase> { };

TEST_P(NcexportRun, WritesOneLinePerNewCaller)
{
    const ProgramCase& c = GetParam();
    ProgramResult result = run_with_log(ncexport, c.log);
    EXPECT_EQ(result.output, c.output);
    EXPECT_EQ(result.errors, c.errors);
    EXPECT_EQ(result.status, c.status);
}

// After a record left out, the search goes on right behind its From line, so both of jane's
// records after GUEST are found. The log ending in 99 has no line end: losing a character would
// make it 9, a marker. From: 12 is left out because the number must follow a blank in what remains
// after the prefix. The limit of 79 characters also counts after the prefix, so a date of 79 stays
// whole. Lines that a cut-short record lacks give empty fields.
INSTANTIATE_TEST_SUITE_P(
    Cases, NcexportRun,
    testing::Values(
        ProgramCase{"NewCaller", jane, jane_export},
        ProgramCase{"AmongOtherLines",
                    crlf_lines({"Log opened", "0", "99 bottles", "8"}) + jane + crlf_lines({"10", "-9", "19"})
                        + record_from("From: ANN LEE 77", "65545") + "trailer\r\n",
                    jane_export + "ANN LEE\t77\t01/02/93\td1\td2\td3\td4\tHELLO\tNEW\r\n"},
        ProgramCase{"LineFeedOnlyAndEndOfFileByte",
                    "9\nFrom: AL 3\nx\nDate: 1/1 0\nSubject: New Caller/S\nx\na\nb\nc\nd\x1A" + jane,
                    "AL\t3\t1/1\ta\tb\tc\td\tS\tNEW\r\n"},
        ProgramCase{"LongAndExactLines",
                    crlf_lines({"9", "From: " + repeated(70, 'N') + " 4321", "To: SYSOP", "Date: " + repeated(79, 'D'),
                                "Subject: New Caller/" + repeated(90, 'S'), "-", repeated(79, 'a'), repeated(80, 'b'),
                                repeated(5000, 'c'), "last"}),
                    repeated(70, 'N') + "\t4321\t" + repeated(79, 'D') + "\t" + repeated(79, 'a') + "\t"
                        + repeated(79, 'b') + "\t" + repeated(79, 'c') + "\tlast\t" + repeated(79, 'S') + "\tNEW\r\n"},
        ProgramCase{"RecordCutShort", jane + "9\r\nFrom: ANN LEE 77\r\nTo: SYSOP\r\nDate: 01/02/93 10:00",
                    jane_export + "ANN LEE\t77\t01/02/93\t\t\t\t\t\tNEW\r\n"},
        ProgramCase{"NameWithoutNumber", record_from("From: BOB") + jane, jane_export, left_out(1)},
        ProgramCase{"NameEndingInBlank", record_from("From: BOB ") + jane, jane_export, left_out(1)},
        ProgramCase{"NumberWithoutName", record_from("From: 12") + jane, jane_export, left_out(1)},
        ProgramCase{"EmptyFromLine",
                    crlf_lines({"9", "From: ", "JOE 5", "Date: 01/02/93 10:00", "Subject: New Caller/X"}), "",
                    left_out(1)},
        ProgramCase{"MarkerAtTheEnd", jane + "9", jane_export, left_out(11)},
        ProgramCase{"NothingReadAfterTheLastLine", jane + "99\r\n", jane_export},
        ProgramCase{"LastLineKeepsItsLastCharacter", jane + "99", jane_export},
        ProgramCase{"LaterLinesOfLeftOutRecordAreScanned", crlf_lines({"intro", "9", "From: GUEST"}) + jane + jane,
                    jane_export + jane_export, left_out(2)},
        ProgramCase{"LinesCountedAfterLongLine",
                    repeated(300000, 'x') + "\r\n" + jane + record_from("From: BOB") + jane, jane_export + jane_export,
                    left_out(12)},
        // The last detail line's 78 characters and CR end the log's first read
        // of 262,144 bytes, its LF comes with the next; the long To line puts
        // the line end there, and the record's start in the read's first half
        // lets it be read without moving.
        ProgramCase{
            "CarriageReturnEndsARead",
            filler_lines(131'069)
                + crlf_lines({"9", "From: JANE DOE 1234", "To: " + repeated(130'896, 'x'), "Date: 03/15/93 14:05",
                              "Subject: New Caller/FIRST CALL", "-----", "b", "c", "d", repeated(78, 'a')}),
            "JANE DOE\t1234\t03/15/93\tb\tc\td\t" + repeated(78, 'a') + "\tFIRST CALL\tNEW\r\n"},
        ProgramCase{"FromWithTwoBlanks", record_from("From:  JANE ROE 5"),
                    "JANE ROE\t5\t01/02/93\td1\td2\td3\td4\tHELLO\tNEW\r\n"},
        ProgramCase{"ReturningCallerAndDateWithoutBlank",
                    crlf_lines({"9", "From: MO 8", "x", "Date: 01/02/93", "Subject: Returning Caller/X", "x", "a", "b",
                                "c", "d"}),
                    "MO\t8\t01/02/93\ta\tb\tc\td\tReturning Caller/X\tNEW\r\n"},
        ProgramCase{"TabsSlashesAndNulInDetails",
                    crlf_lines({"9", "From: MO 8", "x", "Date: 1 2", "Subject: New Caller/a/b", "x", "one\ttwo",
                                "three/four", std::string("five\0six", 8), "\t"}),
                    "MO\t8\t1\tone\ttwo\tthree/four\tfive\t\t\ta/b\tNEW\r\n"},
        ProgramCase{"EmptyLog", "", ""},
        ProgramCase{"MissingLog", std::nullopt, "", "ncexport: cannot open realname: No such file or directory\n", 1}),
    CaseName());

}
