#pragma once

#include "output.h"

#include <cstdint>
#include <string_view>

class LogReader;

// Every message is one line on standard error that starts with the
// program's name.

// "program: cannot action realname: reason", e.g. action "open".
void report_log_error(Output& diagnostics, std::string_view program, std::string_view action, int error_number);

// "program: realname:line: record without a caller number left out".
void report_left_out(Output& diagnostics, std::string_view program, std::uint64_t marker_line);

// What the log's first read showed, before any other note on the log:
// "program: realname: begins with a UTF-8 byte-order mark; this program
// skips it", "program: realname: looks like UTF-16 text; this program
// reads 8-bit PC text", or, for a log that is not UTF-16, "program:
// realname: lines end in CR without LF; this program reads LF line ends".
void note_log_start(Output& diagnostics, std::string_view program, const LogReader& log);
