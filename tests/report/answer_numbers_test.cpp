/*
 * Checks the percentages printed for survey answers and the numbers gathered for one answer
 * letter. Tables of counts go straight to percentage, with small and very large values. The other
 * tests fill a small tally through numbers_of, let answer_numbers read one letter back from it,
 * and look at the groups, counts, bases and percentages that result. The last test passes the same
 * kind of result to overflows.
 */
#include "answer_numbers.h"
#include "case_name.h"

#include <gtest/gtest.h>
#include <ostream>
#include <string>

namespace {

struct PercentageCase {
    std::int64_t count;
    std::int64_t respondents;
    std::int64_t percent;
};

// GoogleTest finds this function by the type of its argument, so it must stay in the same
// namespace as PercentageCase.
void PrintTo(const PercentageCase& c, std::ostream* os)
{
    *os << c.count << " of " << c.respondents;
}

class Percentage : public testing::TestWithParam<PercentageCase> { };

TEST_P(Percentage, RoundsTheSinglePrecisionQuotient)
{
    EXPECT_EQ(percentage(GetParam().count, GetParam().respondents), GetParam().percent)
        << GetParam().count << " of " << GetParam().respondents;
}

// Half percents show the rounding. 1 of 8 is 12.5 and gives 12, 3 of 8 is 37.5 and gives 38: exact
// ties go to the even number. 7 of 40 would be 17.5, but the nearest float to 0.175 lies just
// below it, hence 17; the float for 1 of 40 lies just above 0.025, hence 3 and not 2. With no
// respondents the result is 0, whatever the count.
INSTANTIATE_TEST_SUITE_P(Cases, Percentage,
                         testing::Values(PercentageCase{1, 3, 33}, PercentageCase{2, 3, 67}, PercentageCase{1, 8, 12},
                                         PercentageCase{3, 8, 38}, PercentageCase{5, 8, 62}, PercentageCase{7, 8, 88},
                                         PercentageCase{7, 40, 17}, PercentageCase{1, 40, 3}, PercentageCase{3, 40, 8},
                                         PercentageCase{1, 200, 0}, PercentageCase{199, 200, 100},
                                         PercentageCase{5, 5, 100}, PercentageCase{0, 7, 0}, PercentageCase{3, 0, 0},
                                         PercentageCase{0, 0, 0}, PercentageCase{1, 2, 50},
                                         PercentageCase{327, 1, 32700}, PercentageCase{40000, 80000, 50}));

// Counts where rounding the double quotient to float lands on the wrong side
// of a half percent, from 2^29 up to the largest a tally cell holds; each
// worked out in exact rational arithmetic.
INSTANTIATE_TEST_SUITE_P(LargeCounts, Percentage,
                         testing::Values(PercentageCase{180'107'224, 537'633'515, 34},
                                         PercentageCase{346'582'334, 537'336'943, 65},
                                         PercentageCase{123'222'266'187'649, 154'996'563'798'896, 80},
                                         PercentageCase{5'311'559'146'133'525, 7'534'126'308'281'365, 70},
                                         PercentageCase{800'618'424'250'416'350, 904'653'566'008'008'856, 89},
                                         PercentageCase{1'032'879'033'349'853'398, 3'083'221'055'417'987'859, 34},
                                         PercentageCase{3'171'667'976'417'494'726, 8'238'098'525'259'455'755, 39},
                                         PercentageCase{INT64_MAX / 8, INT64_MAX, 12},
                                         PercentageCase{INT64_MAX, INT64_MAX, 100}, PercentageCase{1, INT64_MAX, 0}));

// The numbers of letter A in part 2, slot 3 of a tally with these group 1
// and group 2 counts.
AnswerNumbers numbers_of(bool two_groups, std::int64_t count1, std::int64_t respondents1, std::int64_t count2,
                         std::int64_t respondents2)
{
    // One tally serves all calls, so it must be cleared first, or cells filled by an earlier call
    // would still be in it.
    static AnswerTally tally;
    tally.clear();
    // The arguments are group, part, slot, cell and count. Cell 1 holds letter A, and the base of
    // the percentage has a cell of its own in the same slot.
    tally.add(1, 2, 3, 1, count1);
    tally.add(1, 2, 3, respondents_cell, respondents1);
    tally.add(2, 2, 3, 1, count2);
    tally.add(2, 2, 3, respondents_cell, respondents2);
    // Another letter and another slot stay out of it.
    tally.add(1, 2, 3, 2, 1000);
    tally.add(2, 2, 4, 1, 1000);
    return answer_numbers(tally, two_groups, 2, 3, 'A');
}

TEST(AnswerNumbers, CarryEachGroupsBase)
{
    // 12 of 40 is 30 percent. Group 2 has no respondents and must come out as 0, not as a division
    // by zero.
    AnswerNumbers two = numbers_of(true, 12, 40, 0, 0);
    EXPECT_EQ(two.groups, 2);
    EXPECT_EQ(two.counts[0], 12);
    EXPECT_EQ(two.counts[1], 0);
    EXPECT_EQ(two.respondents[0], 40);
    EXPECT_EQ(two.respondents[1], 0);
    EXPECT_EQ(two.percents[0], 30);
    EXPECT_EQ(two.percents[1], 0);
    // The one-group report has everyone in group 1.
    AnswerNumbers one = numbers_of(false, 12, 40, 3, 10);
    // The groups are added before the percentage is taken: 12 + 3 = 15 of 40 + 10 = 50. Both
    // groups are at 30 percent alone, so it is the count and the base that prove the sum.
    EXPECT_EQ(one.groups, 1);
    EXPECT_EQ(one.counts[0], 15);
    EXPECT_EQ(one.respondents[0], 50);
    EXPECT_EQ(one.percents[0], 30);
    EXPECT_EQ(one.respondents[1], 0);
}

TEST(AnswerNumbers, PercentageAboveTheLimitOverflows)
{
    for (bool two_groups : {false, true}) {
        // 328 of 1 is 32800 percent and overflows, 327 of 1 is 32700 and does not.
        EXPECT_TRUE(overflows(numbers_of(two_groups, 328, 1, 0, 0))) << two_groups;
        EXPECT_FALSE(overflows(numbers_of(two_groups, 327, 1, 0, 0))) << two_groups;
    }
    // Here group 1 is at 100 percent and only group 2, at 40000, is too large, so the check must
    // look at both.
    EXPECT_TRUE(overflows(numbers_of(true, 1, 1, 400, 1)));
    EXPECT_FALSE(overflows(numbers_of(true, 1, 1, 327, 1)));
}

}
