#pragma once

#include "escaped_text.h"
#include "output.h"

#include <cstddef>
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

// Writes text as a CSV field at to and returns the end; to has
// csv_field_room(text.size()) characters of room.
char* append_csv_field(char* to, std::string_view text);

// Writes text, at most a log line, as a CSV field.
void write_csv_field(Output& out, std::string_view text);
