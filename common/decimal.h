#pragma once

#include <cstddef>
#include <cstdint>

// The most characters append_decimal() writes.
inline constexpr std::size_t decimal_room = 20;

// Writes value in decimal at to, a minus sign first when it is negative,
// and returns the end.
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
