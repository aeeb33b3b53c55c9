/*
 * Turns a number into digits first, so that their count tells how many blanks go before them.
 */
#include "report_output.h"

#include "decimal.h"

void write_number(Output& out, std::int64_t value, int width)
{
    char digits[decimal_room];
    auto length = static_cast<int>(append_decimal(digits, value) - digits);
    for (int pad = width - length; pad > 0; --pad)
        out.put(' ');
    out.write(digits, static_cast<std::size_t>(length));
}
