#pragma once

#include "member_tally.h"
#include "report_writer.h"

#include <cstdint>

// The percentage of count over respondents, 0 when there are none.  The
// quotient is taken in single precision and the product with 100 rounded
// half to even, which decides the printed value at half-percents.
std::int64_t percentage(std::int64_t count, std::int64_t respondents);

// The numbers of the answer letter in part and slot: each group's in the
// two-group report, the whole membership's as group 1's in the other.
AnswerNumbers answer_numbers(const AnswerTally& tally, bool two_groups, int part, std::int64_t slot, char letter);

// A percentage above 32767 stops the report before anything of its line is
// written.
bool overflows(const AnswerNumbers& numbers);
