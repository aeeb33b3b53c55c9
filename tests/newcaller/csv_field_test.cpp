#include "case_name.h"
#include "csv_field.h"
#include "printable.h"
#include "written.h"

#include <gtest/gtest.h>
#include <string>

namespace {

struct CsvCase {
    std::string name;
    std::string text;
    std::string field;
};

class CsvField : public testing::TestWithParam<CsvCase> { };

TEST_P(CsvField, IsWritten)
{
    const CsvCase& test = GetParam();
    EXPECT_EQ(printable(written([&](Output& out) { write_csv_field(out, test.text); })), printable(test.field));
}

INSTANTIATE_TEST_SUITE_P(Cases, CsvField, testing::Values(
    CsvCase{"Empty", "", ""},
    CsvCase{"Plain", "Wilma Thornbury", "Wilma Thornbury"},
    CsvCase{"BlanksKept", " two  blanks ", " two  blanks "},
    CsvCase{"Comma", "17 Gullwing Lane, Harbour Flats", "\"17 Gullwing Lane, Harbour Flats\""},
    CsvCase{"QuotesDoubled", "the \"Blue\" board", "\"the \"\"Blue\"\" board\""},
    CsvCase{"OnlyAQuote", "\"", "\"\"\"\""},
    CsvCase{"Tab", "2400\tbaud", "\"2400\tbaud\""},
    // CR and LF are their pictures, so the field needs no quotes.
    CsvCase{"LineEndBytes", "a\rb\nc", "a♪b◙c"},
    CsvCase{"UpperHalf", "Ren\x82\xC4", "René─"}), CaseName());

}
