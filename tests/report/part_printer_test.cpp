#include "part_printer.h"
#include "printable.h"

#include <gtest/gtest.h>
#include <optional>
#include <ostream>
#include <string>

namespace {

struct HeaderCase {
    std::string text;  // with its kind letter already removed
    std::optional<int> slots;
};

void PrintTo(const HeaderCase& c, std::ostream* os)
{
    *os << '"' << printable(c.text) << '"';
}

class HeaderNumber : public testing::TestWithParam<HeaderCase> { };

TEST_P(HeaderNumber, Reads)
{
    EXPECT_EQ(header_number(GetParam().text), GetParam().slots) << '"' << GetParam().text << '"';
}

INSTANTIATE_TEST_SUITE_P(Cases, HeaderNumber, testing::Values(
    HeaderCase{"3", 3}, HeaderCase{"0", 0}, HeaderCase{"007", 7},
    HeaderCase{"  3", 3}, HeaderCase{"\t3\t ", 3}, HeaderCase{"3 ", 3},
    HeaderCase{"+3", 3}, HeaderCase{"-3", -3}, HeaderCase{" -3 ", -3},
    HeaderCase{"", std::nullopt}, HeaderCase{" ", 0}, HeaderCase{"\t", 0},
    HeaderCase{"+", 0}, HeaderCase{"-", 0}, HeaderCase{" - ", 0},
    HeaderCase{"3x", std::nullopt}, HeaderCase{"3 7", std::nullopt},
    HeaderCase{"- 3", std::nullopt}, HeaderCase{"+-3", std::nullopt}, HeaderCase{"3-", std::nullopt},
    HeaderCase{"32767", 32767}, HeaderCase{"-32767", -32767},
    HeaderCase{"32768", std::nullopt}, HeaderCase{"-32768", std::nullopt},
    HeaderCase{"99999999999999999999", std::nullopt}, HeaderCase{"4294967299", std::nullopt},
    HeaderCase{"16#1F", 31}, HeaderCase{"16#1f", 31}, HeaderCase{"2#11", 3}, HeaderCase{"-2#11", -3},
    HeaderCase{"36#Z", 35}, HeaderCase{" 8#17 ", 15}, HeaderCase{"16#7FFF", 32767},
    HeaderCase{"16#8000", std::nullopt}, HeaderCase{"2#12", std::nullopt}, HeaderCase{"1#0", std::nullopt},
    HeaderCase{"37#1", std::nullopt}, HeaderCase{"16#", std::nullopt}, HeaderCase{"#1", std::nullopt},
    HeaderCase{"16 #1", std::nullopt}, HeaderCase{"16# 1", std::nullopt}, HeaderCase{"16#1#1", std::nullopt}));

struct LineKindCase {
    std::string line;
    bool answer;
    bool end;
};

void PrintTo(const LineKindCase& c, std::ostream* os)
{
    *os << '"' << printable(c.line) << '"';
}

class LineKind : public testing::TestWithParam<LineKindCase> { };

TEST_P(LineKind, IsRecognised)
{
    EXPECT_EQ(is_answer_line(GetParam().line), GetParam().answer) << '"' << GetParam().line << '"';
    EXPECT_EQ(is_end_line(GetParam().line), GetParam().end) << '"' << GetParam().line << '"';
}

INSTANTIATE_TEST_SUITE_P(Cases, LineKind, testing::Values(
    LineKindCase{"   A. Yes", true, false}, LineKindCase{"   Y. ", true, false},
    LineKindCase{"   A. ", true, false}, LineKindCase{"   A.", false, false},
    LineKindCase{"   Z. Maybe", false, false}, LineKindCase{"   a. yes", false, false},
    LineKindCase{"  A. Yes", false, false}, LineKindCase{"\t  A. Yes", false, false},
    LineKindCase{"   A.\tYes", false, false}, LineKindCase{"   A, Yes", false, false},
    LineKindCase{"    A. Yes", false, false}, LineKindCase{"   @. Yes", false, false},
    LineKindCase{"&X", false, true}, LineKindCase{"&x", false, true}, LineKindCase{"&Xtra", false, true},
    LineKindCase{"&", false, false}, LineKindCase{"& X", false, false}, LineKindCase{"X&", false, false},
    LineKindCase{"&Y", false, false}, LineKindCase{"", false, false}));

}
