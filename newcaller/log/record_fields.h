#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// How the log tools read the fields of a registration record's lines.

// The number at the start of text: blanks and tabs skipped, one optional sign,
// the digits summed in 32 bits, and the low 16 bits taken as signed.
inline std::int16_t leading_number(std::string_view text)
{
    std::size_t at = 0;
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t'))
        ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        negative = text[at] == '-';
        ++at;
    }
    std::uint32_t sum = 0;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at)
        sum = sum * 10 + static_cast<std::uint32_t>(text[at] - '0');
    if (negative)
        sum = 0 - sum;
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(sum));
}

// The length of text before its last blank, which parts a name from the
// caller number or a date from the time; text without a blank is all name.
inline std::size_t before_last_blank(std::string_view text)
{
    std::size_t blank = text.rfind(' ');
    return blank == std::string_view::npos ? text.size() : blank;
}

// The leading number of what follows the blank at blank in text; 0 when
// there is no blank there.
inline std::int16_t number_after_blank(std::string_view text, std::size_t blank)
{
    return blank < text.size() ? leading_number(text.substr(blank + 1)) : std::int16_t{0};
}

// The leading number of what follows the last blank of text; 0 when text
// holds no blank or ends in one.
inline std::int16_t caller_number(std::string_view text)
{
    return number_after_blank(text, before_last_blank(text));
}
