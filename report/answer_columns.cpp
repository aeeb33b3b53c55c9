#include "answer_columns.h"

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
    float quotient = single_precision_quotient(static_cast<std::uint64_t>(count),
                                               static_cast<std::uint64_t>(respondents));
    // The product of a float with 100 is exact in a double.
    double rounded = std::nearbyint(static_cast<double>(quotient) * 100.0);
    // Anything this large is an overflow to the caller; keep the conversion defined.
    return static_cast<std::int64_t>(std::min(rounded, 1e18));
}

std::optional<FatalError> print_answer(const ReportState& state, ReportWriter& writer, int part,
                                       std::int64_t slot, std::string_view line)
{
    int cell = line[3] - 'A' + 1;
    std::int64_t count1 = state.tally.count(1, part, slot, cell);
    std::int64_t count2 = state.tally.count(2, part, slot, cell);
    std::int64_t respondents1 = state.tally.count(1, part, slot, respondents_cell);
    std::int64_t respondents2 = state.tally.count(2, part, slot, respondents_cell);

    AnswerNumbers numbers{};
    if (state.two_groups) {
        numbers.counts[0] = count1;
        numbers.counts[1] = count2;
        numbers.percents[0] = percentage(count1, respondents1);
        numbers.percents[1] = percentage(count2, respondents2);
    } else {
        numbers.counts[0] = count1 + count2;
        if (respondents1 + respondents2 > 0)
            numbers.percents[0] = percentage(count1 + count2, respondents1 + respondents2);
    }
    for (const auto& percent : numbers.percents)
        if (percent && *percent > largest_percentage)
            return overflow_failure();
    writer.answer_line(line, numbers);
    return std::nullopt;
}
