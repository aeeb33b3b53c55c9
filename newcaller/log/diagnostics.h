#pragma once

#include "output.h"

#include <cstdint>
#include <string_view>

// Every message is one line on standard error that starts with the
// program's name.

// "program: cannot action realname: reason", e.g. action "open".
void report_log_error(Output& diagnostics, std::string_view program, std::string_view action, int error_number);

// "program: realname:line: record without a caller number left out".
void report_left_out(Output& diagnostics, std::string_view program, std::uint64_t marker_line);
