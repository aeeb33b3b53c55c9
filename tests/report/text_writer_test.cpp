/*
 * Compares the exact text that write_heading and TextReportWriter send to an Output. Each test
 * passes written a lambda that does the writing and gets the text back; for answer lines,
 * answer_output first tells the writer about the groups, then splits the line and hands it over
 * with its numbers. Percentages arrive ready made, so these cases check layout, not arithmetic.
 */
#include "case_name.h"
#include "part_printer.h"
#include "report_beginning.h"
#include "text_writer.h"
#include "written.h"

#include <ctime>
#include <gtest/gtest.h>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>

namespace {

TEST(Heading, DateTimeAndActiveCallers)
{
    EXPECT_EQ(written([&](Output& out) { write_heading(out, prepared_at(1993, 3, 15, 14, 5, 9), 57); }),
              "TALVORK report prepared 03-15-93 at 14:05:09\r\n57 active callers\r\n\r\n");
    EXPECT_EQ(written([&](Output& out) { write_heading(out, prepared_at(2026, 12, 1), 40000); }),
              "TALVORK report prepared 12-01-26 at 00:00:00\r\n40000 active callers\r\n\r\n");
}

TEST(Heading, YearHasTwoDigitsInAnyCentury)
{
    // The digits are the year modulo 100, kept from going negative: -5 has remainder -5 in C++,
    // and adding 100 gives 95.
    for (auto [year, digits] :
         {std::pair{1899, "99"}, {1900, "00"}, {1801, "01"}, {2000, "00"}, {2107, "07"}, {-5, "95"}}) {
        std::tm prepared = prepared_at(year, 12, 31);
        // The first 35 characters end just after " at", which leaves out the time and the caller
        // count.
        EXPECT_EQ(written([&](Output& out) { write_heading(out, prepared, 1); }).substr(0, 35),
                  std::string("TALVORK report prepared 12-31-") + digits + " at")
            << year;
    }
}

std::string answer_output(bool two_groups, const AnswerNumbers& numbers, std::string_view line)
{
    return written([&](Output& out) {
        ReportBeginning beginning;
        beginning.two_groups = two_groups;
        beginning.known_letters = two_groups ? 2 : 0;
        beginning.group_letters[0] = 'M';
        beginning.group_letters[1] = 'F';
        TextReportWriter writer(out);
        // This must come before answer_line, because it brings the group letters. The expected
        // texts hold the answer line alone, so nothing may be written here.
        writer.report_begins(beginning);
        std::optional<AnswerLine> answer = split_answer_line(line);
        // A failed ASSERT_TRUE leaves only the lambda, before the empty optional is dereferenced;
        // answer_output itself still returns.
        ASSERT_TRUE(answer.has_value()) << line;
        writer.answer_line(*answer, numbers);
    });
}

// The numbers of one answer as the answer numbers give them: each group's
// count, respondents and percentage, group 2's none in the one-group
// report.
struct ColumnsCase {
    const char* name;
    bool two_groups;
    std::int64_t count1, respondents1, percent1, count2, respondents2, percent2;
    std::string line;
    std::string expected;
};

// Test listings show a case by its name, not its bytes.
void PrintTo(const ColumnsCase& c, std::ostream* os)
{
    *os << c.name;
}

class Columns : public testing::TestWithParam<ColumnsCase> { };

TEST_P(Columns, AreWrittenBeforeTheAnswer)
{
    const ColumnsCase& c = GetParam();
    // The group count here and the flag given to report_begins come from the same member, so they
    // agree.
    AnswerNumbers numbers = {
        c.two_groups ? 2 : 1, {c.count1, c.count2}, {c.respondents1, c.respondents2}, {c.percent1, c.percent2}};
    EXPECT_EQ(answer_output(c.two_groups, numbers, c.line), c.expected);
}

// Six characters and 74 w's make 80, longer than either layout keeps.
const std::string eighty = "   A. " + std::string(74, 'w');

INSTANTIATE_TEST_SUITE_P(
    Cases, Columns,
    testing::Values(
        ColumnsCase{"single", false, 12, 40, 30, 0, 0, 0, "   A. Yes", "  12  30%   A. Yes\r\n"},
        ColumnsCase{"single_no_respondents", false, 0, 0, 0, 0, 0, 0, "   A. Yes", "   0    %   A. Yes\r\n"},
        ColumnsCase{"single_hundred", false, 8, 8, 100, 0, 0, 0, "   A. Yes", "   8 100%   A. Yes\r\n"},
        ColumnsCase{"single_five_digit_count", false, 12345, 20000, 62, 0, 0, 0, "   A. Yes",
                    "12345  62%   A. Yes\r\n"},
        ColumnsCase{"single_wide_percentage", false, 327, 1, 32700, 0, 0, 0, "   A. Yes", " 327 32700%   A. Yes\r\n"},
        ColumnsCase{"single_cut_to_seventy", false, 1, 1, 100, 0, 0, 0, eighty,
                    "   1 100%" + eighty.substr(0, 70) + "\r\n"},
        ColumnsCase{"two_groups", true, 12, 40, 30, 8, 8, 100, "   A. Yes", "  12M/30%    8F/100%   A. Yes\r\n"},
        ColumnsCase{"two_groups_no_respondents", true, 0, 0, 0, 0, 0, 0, "   A. Yes",
                    "   0M/ 0%    0F/ 0%    A. Yes\r\n"},
        ColumnsCase{"two_groups_ninety_nine", true, 99, 100, 99, 0, 0, 0, "   A. Yes",
                    "  99M/99%    0F/ 0%    A. Yes\r\n"},
        ColumnsCase{"two_groups_five_digit_counts", true, 12345, 12345, 100, 54321, 99999, 54, "   A. Yes",
                    "12345M/100%54321F/54%    A. Yes\r\n"},
        ColumnsCase{"two_groups_cut_to_fifty_nine", true, 1, 2, 50, 1, 4, 25, eighty,
                    "   1M/50%    1F/25% " + eighty.substr(0, 59) + "\r\n"}),
    CaseName());

}
