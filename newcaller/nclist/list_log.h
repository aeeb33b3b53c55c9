#pragma once

#include "log_line.h"
#include "log_scan.h"
#include "output.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

inline constexpr std::string_view nclist_name = "nclist";

// The longest list line, before its line end.
inline constexpr std::size_t list_line_limit = 79;

using ListLine = OutputLine<list_line_limit + 2>;

// Returns line with "#caller detail/detail/detail/detail" and CR LF
// appended, the detail lines shortened together, longest first, until the
// line fits in list_line_limit characters.
ListLine format_list_line(ListLine line, std::int16_t caller, const Line (&details)[4]);

// Writes one list line to out for every registration record of the log open
// on log_fd, and one message to diagnostics for every record left out.
// Returns the exit status: 1 when the log could not be read, else 0.
int list_log(int log_fd, Output& out, Output& diagnostics);

// The same with the log cut into chunks as how says (scan_log_in_chunks()).
int list_log_in_chunks(int log_fd, Output& out, Output& diagnostics, LogChunks& how);
