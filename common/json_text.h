#pragma once

#include "escaped_text.h"
#include "output.h"

#include <cstddef>
#include <string_view>

// Text of the service's files in a JSON string: each byte as its UTF-8
// character, then the quote, the backslash and the tab escaped.  No other
// character needs it, as the control bytes have become pictures.
inline constexpr EscapeTable json_escapes = escape_table({{'"', "\\\""}, {'\\', "\\\\"}, {'\t', "\\t"}});

// The room that append_json_string() needs for length bytes of text.
constexpr std::size_t json_string_room(std::size_t length)
{
    return escaped_room(json_escapes, length) + 2;
}

// Writes text as a JSON string, in double quotes, at to and returns the
// end; to has json_string_room(text.size()) characters of room, and text
// is padded (see escaped_text.h), as a log line is.
char* append_json_string(char* to, std::string_view text);

// Writes text as a JSON string, in double quotes.
void write_json_string(Output& out, std::string_view text);
