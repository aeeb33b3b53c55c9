#pragma once

#include "driver.h"
#include "fatal_error.h"
#include "report_writer.h"

#include <cstdint>
#include <optional>
#include <string_view>

// The percentage of count over respondents, 0 when there are none.  The
// quotient is taken in single precision and the product with 100 rounded
// half to even, which decides the printed value at half-percents.
std::int64_t percentage(std::int64_t count, std::int64_t respondents);

// Gives writer the answer line of part and slot with its counts and
// percentages; a percentage too large stops the report before anything of
// the line is written.
std::optional<FatalError> print_answer(const ReportState& state, ReportWriter& writer, int part,
                                       std::int64_t slot, std::string_view line);
