#include "report_output.h"

void write_number(Output& out, std::int64_t value, int width)
{
    char digits[24];
    char* first = digits + sizeof digits;
    // Work on the negative side, where every 64-bit value fits.
    std::int64_t rest = value < 0 ? value : -value;
    do {
        *--first = static_cast<char>('0' - rest % 10);
        rest /= 10;
    } while (rest != 0);
    if (value < 0)
        *--first = '-';
    auto length = static_cast<int>(digits + sizeof digits - first);
    for (int pad = width - length; pad > 0; --pad)
        out.put(' ');
    out.write(first, static_cast<std::size_t>(length));
}
