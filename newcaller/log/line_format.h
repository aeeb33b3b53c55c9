#pragma once

#include "output.h"
#include "registration_log.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

// Output lines are put together with these in a fixed buffer and written
// whole, because formatting each one through printf would dominate the
// running time on a large log.

inline char* append_text(char* to, std::string_view text)
{
    std::memcpy(to, text.data(), text.size());
    return to + text.size();
}

// Appends the first length characters of line.  It copies the whole text
// buffer, so to needs log_line_limit characters of room.
inline char* append_line(char* to, const Line& line, std::size_t length)
{
    std::memcpy(to, line.text, log_line_limit);
    return to + length;
}
