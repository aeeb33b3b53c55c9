#pragma once

#include "driver.h"
#include "fatal_error.h"
#include "output.h"

#include <cstdint>
#include <optional>
#include <string_view>

// The percentage of count over respondents, 0 when there are none.  The
// quotient is taken in single precision and the product with 100 rounded
// half to even, which decides the printed value at half-percents.
std::int64_t percentage(std::int64_t count, std::int64_t respondents);

// Writes the statistics columns for the answer line of part and slot, then
// the line itself, cut so that the report line stays within 79 characters.
std::optional<FatalError> print_answer(const ReportState& state, Output& out, int part,
                                       std::int64_t slot, std::string_view line);
