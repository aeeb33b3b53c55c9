/*
 * Runs the nclist program on a log of its own for each case and compares output, errors and exit
 * status. A listed record gives one line: the caller number, then the four details between
 * slashes, cut to fit within 79 characters.
 */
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

}
