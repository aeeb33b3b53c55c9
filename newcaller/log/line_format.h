#pragma once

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

inline char* append_decimal(char* to, std::int64_t value)
{
    char digits[20];
    std::size_t count = 0;
    std::uint64_t magnitude = value < 0 ? 0 - static_cast<std::uint64_t>(value)
                                        : static_cast<std::uint64_t>(value);
    do {
        digits[count++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (value < 0)
        *to++ = '-';
    while (count > 0)
        *to++ = digits[--count];
    return to;
}
