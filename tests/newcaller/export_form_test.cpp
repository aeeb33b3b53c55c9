/*
 * Runs the CSV and JSON exports over short logs given as strings and holds them to their exact
 * output, notes and exit status. A case pairs one instantiation of export_log with a log, and a
 * single test body passes both to run_on_log. As whole outputs are compared, the cases also fix
 * the CSV header and the CR LF that ends each row or object.
 */
#include "case_name.h"
#include "csv_export.h"
#include "export_log.h"
#include "json_export.h"
#include "log_run.h"
#include "printable.h"
#include "sample_files.h"

#include <gtest/gtest.h>
#include <string>

namespace {

const std::string csv_header = "name,caller,date,detail1,detail2,detail3,detail4,subject,status\r\n";

// A record of Mo Ng, caller 8, with the given detail lines.
std::string mo_with(const std::vector<std::string>& details)
{
    return crlf_lines(jane_lines("From: MO NG 8", "Subject: New Caller/SAW \"ADS\", LIKED", details));
}

// One log serves both forms, which treat it differently: the tab puts the CSV field in quotes but
// becomes \t in JSON, and the backslash is doubled in JSON alone. Bytes 82h and C4h come out as é
// and ─, and the lone CR as ♪, in both.
const std::string odd_details = mo_with({"2400\tbaud", "Caf\x82 \xC4\xC4", "C:\\DOS", "a\rb"});
// The 1 holds only while the record without a number comes first in the log, as it does in both
// cases that expect this note.
const std::string left_out_note = "ncexport: realname:1: record without a caller number left out\n";

struct FormCase {
    std::string name;
    LogScan scan;
    std::string log;
    std::string output;
    std::string errors = {};
};

class ExportForms : public testing::TestWithParam<FormCase> { };

TEST_P(ExportForms, WriteEachNewCaller)
{
    const FormCase& test = GetParam();
    LogRun run = run_on_log(test.scan, test.log);
    EXPECT_EQ(printable(run.output), printable(test.output));
    EXPECT_EQ(run.errors, test.errors);
    // A record left out is noted among the errors but does not make the run fail.
    EXPECT_EQ(run.status, 0);
}

// Caller numbers wrap to 16 bits: 40000 - 65536 gives the -25536 expected for ZED. An empty log
// still gets the CSV header, while JSON writes nothing; two JSON records are two objects on lines
// of their own, with no array or comma around them.
INSTANTIATE_TEST_SUITE_P(
    Cases, ExportForms,
    testing::Values(
        FormCase{"CsvNewCaller", export_log<csv_export>, jane,
                 csv_header
                     + "JANE DOE,1234,03/15/93,first detail,second detail,third detail,fourth detail,"
                       "FIRST CALL,NEW\r\n"},
        FormCase{"CsvFieldsQuotedWhereTheyMustBe", export_log<csv_export>, odd_details,
                 csv_header + "MO NG,8,03/15/93,\"2400\tbaud\",Café ──,C:\\DOS,a♪b,\"SAW \"\"ADS\"\", LIKED\",NEW\r\n"},
        FormCase{"CsvCallerNumberAsTheTextHasIt", export_log<csv_export>, crlf_lines(jane_lines("From: ZED 40000")),
                 csv_header
                     + "ZED,-25536,03/15/93,first detail,second detail,third detail,fourth detail,"
                       "FIRST CALL,NEW\r\n"},
        FormCase{"CsvHeaderAloneForNoCaller", export_log<csv_export>, "", csv_header},
        FormCase{"CsvLeftOutNoted", export_log<csv_export>, crlf_lines(jane_lines("From: BOB")) + jane,
                 csv_header
                     + "JANE DOE,1234,03/15/93,first detail,second detail,third detail,fourth detail,"
                       "FIRST CALL,NEW\r\n",
                 left_out_note},
        FormCase{"JsonNewCaller", export_log<json_export>, jane + jane,
                 "{\"name\": \"JANE DOE\", \"caller\": 1234, \"date\": \"03/15/93\", \"details\": [\"first detail\", "
                 "\"second detail\", \"third detail\", \"fourth detail\"], \"subject\": \"FIRST CALL\", "
                 "\"status\": \"NEW\"}\r\n"
                 "{\"name\": \"JANE DOE\", \"caller\": 1234, \"date\": \"03/15/93\", \"details\": [\"first detail\", "
                 "\"second detail\", \"third detail\", \"fourth detail\"], \"subject\": \"FIRST CALL\", "
                 "\"status\": \"NEW\"}\r\n"},
        FormCase{"JsonStringsEscaped", export_log<json_export>, odd_details,
                 "{\"name\": \"MO NG\", \"caller\": 8, \"date\": \"03/15/93\", \"details\": [\"2400\\tbaud\", "
                 "\"Café ──\", \"C:\\\\DOS\", \"a♪b\"], \"subject\": \"SAW \\\"ADS\\\", LIKED\", "
                 "\"status\": \"NEW\"}\r\n"},
        FormCase{"JsonNothingForNoCaller", export_log<json_export>, "", ""},
        FormCase{"JsonLeftOutNoted", export_log<json_export>, crlf_lines(jane_lines("From: BOB")), "", left_out_note}),
    CaseName());

}
