#pragma once

#include <charconv>
#include <cstddef>
#include <cstdint>

// The most characters append_decimal() writes.
inline constexpr std::size_t decimal_room = 20;

// Writes value in decimal at to, a minus sign first when it is negative,
// and returns the end.
inline char* append_decimal(char* to, std::int64_t value)
{
    return std::to_chars(to, to + decimal_room, value).ptr;
}
