/*
 * Checks how format_list_line fits a caller number and four details into 79 characters, the CR LF
 * not counted. Details are cut to a common length, and those already shorter stay whole. The three
 * slashes are written even between empty details.
 */
#include "case_name.h"
#include "list_log.h"
#include "log_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

struct ListCase {
    const char* name;
    // The smallest value gives the longest prefix: "#-32768 " takes 8 characters and the slashes
    // 3, which leaves 68, or 17 for each of four long details.
    std::int16_t caller;
    std::string details[4];
    std::string line;
};

class FormatListLine : public testing::TestWithParam<ListCase> { };

TEST_P(FormatListLine, FitsInSeventyNineCharacters)
{
    const ListCase& c = GetParam();
    Line details[4] = {Line(c.details[0]), Line(c.details[1]), Line(c.details[2]), Line(c.details[3])};
    char place[ListLine::room];
    EXPECT_EQ(format_list_line(ListLine(place), c.caller, details).text(), c.line);
}

// In LongestFirst the prefix takes 6 and the slashes 3, leaving 70; the short details use 13 of
// these, so the two long ones get 28 each. The line is then 78 long, as 29 each would make 80.
INSTANTIATE_TEST_SUITE_P(
    Cases, FormatListLine,
    testing::Values(
        ListCase{"Whole",
                 1234,
                 {"first detail", "second detail", "third detail", "fourth detail"},
                 "#1234 first detail/second detail/third detail/fourth detail\r\n"},
        ListCase{"TwoLongLines",
                 7,
                 {repeated(79, 'a'), repeated(79, 'b'), "ccccc", "ddddd"},
                 "#7 " + repeated(31, 'a') + "/" + repeated(31, 'b') + "/ccccc/ddddd\r\n"},
        ListCase{"FourLongLinesSmallestCaller",
                 -32768,
                 {repeated(79, 'a'), repeated(79, 'b'), repeated(79, 'c'), repeated(79, 'd')},
                 "#-32768 " + repeated(17, 'a') + "/" + repeated(17, 'b') + "/" + repeated(17, 'c') + "/"
                     + repeated(17, 'd') + "\r\n"},
        ListCase{"LongestFirst",
                 1234,
                 {repeated(79, 'a'), repeated(10, 'b'), repeated(40, 'c'), "ddd"},
                 "#1234 " + repeated(28, 'a') + "/" + repeated(10, 'b') + "/" + repeated(28, 'c') + "/ddd\r\n"},
        ListCase{"ExactlySeventyNine", 5, {repeated(73, 'a'), "", "", ""}, "#5 " + repeated(73, 'a') + "///\r\n"},
        ListCase{"EightyLosesOne", 5, {repeated(74, 'a'), "", "", ""}, "#5 " + repeated(73, 'a') + "///\r\n"},
        ListCase{"EmptyDetails", 5, {"a", "", "c", "d"}, "#5 a//c/d\r\n"},
        ListCase{"SlashesAndTabsStay", 42, {"a/b", "c\td", "", "e"}, "#42 a/b/c\td//e\r\n"}),
    CaseName());

}
