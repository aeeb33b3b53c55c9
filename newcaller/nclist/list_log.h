#pragma once

#include "output.h"
#include "registration_log.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

inline constexpr std::string_view nclist_name = "nclist";

// The longest list line, before its line end.
inline constexpr std::size_t list_line_limit = 79;

// Room for any list line: "#", a number of up to six characters, a blank,
// four whole detail lines, three "/" and the line end, and room to copy the
// last detail line as a whole line buffer.
inline constexpr std::size_t list_line_room = 1 + 6 + 1 + 4 * log_line_limit + 3 + 2 + log_line_limit;

// Formats "#caller detail/detail/detail/detail" and CR LF into line, the
// detail lines shortened together, longest first, until the line fits in
// list_line_limit characters.  Returns the length written.
std::size_t format_list_line(char* line, std::int16_t caller, const Line (&details)[4]);

// Writes one list line to out for every registration record of the log open
// on log_fd, and one message to diagnostics for every record left out.
// Returns the exit status: 1 when the log could not be read, else 0.
int list_log(int log_fd, Output& out, Output& diagnostics);
