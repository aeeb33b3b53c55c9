#pragma once

#include "output.h"

#include <cstdint>

// Every report line ends with CR LF.
inline void end_line(Output& out)
{
    out.write("\r\n", 2);
}

// Writes value in decimal, right-aligned in width characters with blanks on
// the left; a longer number is written whole.
void write_number(Output& out, std::int64_t value, int width);
