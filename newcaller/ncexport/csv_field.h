#pragma once

#include "escaped_text.h"
#include "output.h"

#include <cstddef>
#include <cstring>
#include <string_view>

// Text of the registration log in a CSV field (RFC 4180): each byte as its
// UTF-8 character, a double quote doubled.  A field that holds a comma, a
// semicolon, a double quote or a tab is put in double quotes.  No line end
// can stand in a field, as CR and LF have become pictures.  A field that
// starts with =, +, -, @, a tab or a CR gets an apostrophe first (inside the
// quotes), so that a spreadsheet shows it as text and never as a formula;
// the CSV is thus not the exact text, which the other forms are.
inline constexpr EscapeTable csv_escapes = escape_table({{'"', "\"\""}}, ",;\"\t");

// The room that append_csv_field() needs for length bytes of text: the
// quotes and the apostrophe besides the text.
constexpr std::size_t csv_field_room(std::size_t length)
{
    return escaped_room(csv_escapes, length) + 3;
}

// Spreadsheets take a field that starts so for a formula, which a caller
// could have typed; the apostrophe tells them it is text.  A switch, as a
// search of the six bytes would call memchr for every field.
inline bool starts_formula(char byte)
{
    switch (byte) {
    case '=':
    case '+':
    case '-':
    case '@':
    case '\t':
    case '\r':
        return true;
    default:
        return false;
    }
}

// Writes text as a CSV field at to and returns the end; to has
// csv_field_room(text.size()) characters of room.
inline char* append_csv_field(char* to, std::string_view text)
{
    bool guarded = !text.empty() && starts_formula(text.front());
    auto [end, quoted] = append_escaped<csv_escapes>(to, text);
    // Whether the field is quoted is known only once it is written; then
    // it moves to make room for the quote and the apostrophe.
    if (quoted || guarded) {
        std::size_t before = std::size_t{quoted} + std::size_t{guarded};
        std::memmove(to + before, to, static_cast<std::size_t>(end - to));
        end += before;
        if (quoted)
            *to++ = '"';
        if (guarded)
            *to = '\'';
        if (quoted)
            *end++ = '"';
    }
    return end;
}

// Writes text, at most a log line, as a CSV field.
void write_csv_field(Output& out, std::string_view text);
