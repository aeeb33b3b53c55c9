#pragma once

#include "escaped_text.h"
#include "log_line.h"
#include "output.h"

#include <algorithm>
#include <cstddef>
#include <string_view>

// Text of the registration log in a CSV field (RFC 4180): each byte as its
// UTF-8 character, a double quote doubled.  A field that holds a comma, a
// semicolon, a double quote or a tab is put in double quotes: spreadsheets
// offer to split at semicolons and tabs as well as at commas.  No line end
// can stand in a field, as CR and LF have become pictures.  Where a cell
// can start, at the field's start and after a semicolon or a tab, an =, +,
// -, @, a tab or a CR gets an apostrophe first (inside the quotes), so that
// a spreadsheet shows it as text and never as a formula, even one that
// splits at semicolons or tabs alone and so starts a cell inside the
// quotes; the CSV is thus not the exact text, which the other forms are.
// The table's marked bytes are those that quote a field, then those after
// which a cell starts.
inline constexpr EscapeTable csv_escapes = escape_table({{'"', "\"\""}}, ",;\"\t", ";\t");

// The room that append_csv_field() needs for length bytes of text: the
// text escaped or a line's block, and the quotes and the apostrophe.  An
// apostrophe inside the field follows a semicolon or a tab, which take one
// byte where the escapes leave room for three.
constexpr std::size_t csv_field_room(std::size_t length)
{
    return std::max(escaped_room(csv_escapes, length), line_copy_size) + 3;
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

// Whether a cell starts inside text, after a semicolon or a tab, with a
// formula sign.
inline bool starts_formula_inside(std::string_view text)
{
    for (std::size_t at = 1; at < text.size(); ++at)
        if ((text[at - 1] == ';' || text[at - 1] == '\t') && starts_formula(text[at]))
            return true;
    return false;
}

// Writes a quoted field that a cell starts inside, a byte at a time: such
// a field is rare.
char* append_guarded_csv_field(char* to, std::string_view text);

// Writes text, the first characters of a log line, as a CSV field at to
// and returns the end; to has csv_field_room(text.size()) characters of
// room.  The text is looked at before it is written, so that the quote
// and the apostrophe go first and the text is written once, where it
// stays: most fields are printable ASCII, copied as a block of a line.
inline char* append_csv_field(char* to, std::string_view text)
{
    BlockBytes found = padded_text_bytes<csv_escapes>(text);
    bool quoted = found.marked[0] != 0;
    // Only a field that holds a semicolon or a tab can start a cell
    // inside; most quoted fields hold a comma and neither.
    if (found.marked[1] != 0 && starts_formula_inside(text))
        return append_guarded_csv_field(to, text);
    if (quoted)
        *to++ = '"';
    if (!text.empty() && starts_formula(text.front()))
        *to++ = '\'';
    if (found.escaped != 0) {
        to = append_escaped_padded<csv_escapes>(to, text);
    } else {
        copy_line_block(to, text.data());
        to += text.size();
    }
    if (quoted)
        *to++ = '"';
    return to;
}
