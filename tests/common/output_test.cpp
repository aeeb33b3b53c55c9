#include "output.h"
#include "written.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <ostream>
#include <string>

namespace {

struct NumberCase {
    std::int64_t value;
    int width;
    std::string text;
};

void PrintTo(const NumberCase& c, std::ostream* os)
{
    *os << c.value << " in " << c.width;
}

class RightAlignedNumber : public testing::TestWithParam<NumberCase> { };

TEST_P(RightAlignedNumber, IsPaddedOrWrittenWhole)
{
    EXPECT_EQ(written([](Output& out) { write_number(out, GetParam().value, GetParam().width); }), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Cases, RightAlignedNumber,
                         testing::Values(NumberCase{7, 4, "   7"}, NumberCase{1234, 4, "1234"},
                                         NumberCase{12345, 4, "12345"}, NumberCase{-3, 4, "  -3"},
                                         NumberCase{-1234, 4, "-1234"}, NumberCase{0, 0, "0"}, NumberCase{57, 0, "57"},
                                         NumberCase{INT64_MIN, 2, "-9223372036854775808"}));

}
