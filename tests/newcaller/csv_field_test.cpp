#include "case_name.h"
#include "csv_field.h"
#include "log_line.h"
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

// Writes text, at most a log line, as a CSV field, from a line's block as
// ncexport does.
void write_csv_field(Output& out, const std::string& text)
{
    ASSERT_LE(text.size(), log_line_limit);
    char line[line_copy_size] = {};
    text.copy(line, text.size());
    out.commit(append_csv_field(out.reserve(csv_field_room(text.size())), {line, text.size()}));
}

class CsvField : public testing::TestWithParam<CsvCase> { };

TEST_P(CsvField, IsWritten)
{
    const CsvCase& test = GetParam();
    EXPECT_EQ(printable(written([&](Output& out) { write_csv_field(out, test.text); })), printable(test.field));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CsvField,
    testing::Values(CsvCase{"Empty", "", ""}, CsvCase{"Plain", "Wilma Thornbury", "Wilma Thornbury"},
                    CsvCase{"BlanksKept", " two  blanks ", " two  blanks "},
                    CsvCase{"Comma", "17 Gullwing Lane, Harbour Flats", "\"17 Gullwing Lane, Harbour Flats\""},
                    CsvCase{"QuotesDoubled", "the \"Blue\" board", "\"the \"\"Blue\"\" board\""},
                    CsvCase{"OnlyAQuote", "\"", "\"\"\"\""}, CsvCase{"Tab", "2400\tbaud", "\"2400\tbaud\""},
                    // CR and LF are their pictures, so the field needs no quotes.
                    CsvCase{"LineEndBytes", "a\rb\nc", "a♪b◙c"}, CsvCase{"UpperHalf", "Ren\x82\xC4", "René─"},
                    // A spreadsheet would take these for formulas: the apostrophe makes
                    // them text, inside the quotes where there are quotes.
                    CsvCase{"Formula", "=HYPERLINK(\"http://x\")", "\"'=HYPERLINK(\"\"http://x\"\")\""},
                    CsvCase{"Sum", "=1+1", "'=1+1"}, CsvCase{"Plus", "+1 555 0100", "'+1 555 0100"},
                    CsvCase{"Minus", "-2", "'-2"}, CsvCase{"At", "@SUM(A1)", "'@SUM(A1)"},
                    CsvCase{"LeadingTab", "\t=1", "\"'\t'=1\""}, CsvCase{"LeadingCR", "\r=1", "'♪=1"},
                    CsvCase{"FormulaSignLater", "a=1-2+@", "a=1-2+@"}, CsvCase{"LeadingBlank", " =1", " =1"},
                    CsvCase{"LeadingLF", "\n=1", "◙=1"},
                    // A spreadsheet that splits at semicolons or tabs alone starts a
                    // cell after each, inside the quotes too.
                    CsvCase{"Semicolon", "x;y", "\"x;y\""}, CsvCase{"SemicolonThenSum", "x;=1+1", "\"x;'=1+1\""},
                    CsvCase{"SemicolonThenLink", "from;=HYPERLINK(\"http://x\")",
                            "\"from;'=HYPERLINK(\"\"http://x\"\")\""},
                    CsvCase{"SemicolonAfterQuote", "x\";=1", "\"x\"\";'=1\""},
                    CsvCase{"EachSignAfterSemicolons", ";+1;-1;@x;\r;\t;", "\";'+1;'-1;'@x;'♪;'\t;\""},
                    CsvCase{"TabThenFormula", "a\t=1\t\t@", "\"a\t'=1\t'\t'@\""},
                    CsvCase{"SemicolonThenOther", "a; =1;'=1;\"=1;a=1", "\"a; =1;'=1;\"\"=1;a=1\""}),
    CaseName());

}
