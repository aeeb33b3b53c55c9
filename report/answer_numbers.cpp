#include "answer_numbers.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace {

constexpr std::int64_t largest_percentage = 32767;

// count / respondents rounded to the nearest float, ties to even, for any
// count and respondents from 0 to 2^63 - 1 (what a tally cell holds),
// respondents not 0.  The double quotient rounded to float rounds twice and
// past about 2^29 can land on the wrong side of a tie (180,107,224 of
// 537,633,515 would print 33% for 34%), so the quotient's bits are found
// by long division.
float single_precision_quotient(std::uint64_t count, std::uint64_t respondents)
{
    if (count == 0)
        return 0;
    // bits / 2^scale is the quotient cut after at least 25 significant
    // bits, the float's 24 and one to round by; the remainder says whether
    // anything was cut after them.
    std::uint64_t bits = count / respondents;
    std::uint64_t remainder = count % respondents;
    int scale = 0;
    while (bits < std::uint64_t{1} << 24) {
        // remainder < respondents < 2^63, so this cannot overflow.
        remainder *= 2;
        bits *= 2;
        if (remainder >= respondents) {
            remainder -= respondents;
            bits |= 1;
        }
        ++scale;
    }
    int dropped = static_cast<int>(std::bit_width(bits)) - 24;
    std::uint64_t kept = bits >> dropped;
    std::uint64_t rest = bits & ((std::uint64_t{1} << dropped) - 1);
    std::uint64_t half = std::uint64_t{1} << (dropped - 1);
    if (rest > half || (rest == half && (remainder != 0 || kept % 2 != 0)))
        ++kept;
    return std::ldexp(static_cast<float>(kept), dropped - scale);
}

}

std::int64_t percentage(std::int64_t count, std::int64_t respondents)
{
    if (respondents == 0)
        return 0;
    float quotient =
        single_precision_quotient(static_cast<std::uint64_t>(count), static_cast<std::uint64_t>(respondents));
    // The product of a float with 100 is exact in a double.
    double rounded = std::nearbyint(static_cast<double>(quotient) * 100.0);
    // Anything this large is an overflow to the caller; keep the conversion defined.
    return static_cast<std::int64_t>(std::min(rounded, 1e18));
}

AnswerNumbers answer_numbers(const AnswerTally& tally, bool two_groups, int part, std::int64_t slot, char letter)
{
    int cell = letter - 'A' + 1;
    AnswerNumbers numbers{};
    numbers.groups = two_groups ? 2 : 1;
    for (int group = 1; group <= 2; ++group) {
        // The one-group report counts everyone in group 1, so group 2 adds nothing.
        int into = two_groups ? group - 1 : 0;
        numbers.counts[into] += tally.count(group, part, slot, cell);
        numbers.respondents[into] += tally.count(group, part, slot, respondents_cell);
    }
    for (int group = 0; group < 2; ++group)
        numbers.percents[group] = percentage(numbers.counts[group], numbers.respondents[group]);
    return numbers;
}

bool overflows(const AnswerNumbers& numbers)
{
    return numbers.percents[0] > largest_percentage || numbers.percents[1] > largest_percentage;
}
