#pragma once

#include "escaped_text.h"
#include "output.h"

#include <cstddef>
#include <cstring>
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
inline constexpr EscapeTable csv_escapes = escape_table({{'"', "\"\""}}, ",;\"\t");

// The room that append_csv_field() needs for length bytes of text: the
// quotes and the apostrophe besides the text.  An apostrophe inside the
// field follows a semicolon or a tab, which take one byte where the
// escapes leave room for three.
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

// The bytes after which a spreadsheet that splits at semicolons or tabs
// alone starts a cell.
inline constexpr EscapeTable csv_cell_breaks = escape_table({}, ";\t");

// Whether a cell starts inside text, after a semicolon or a tab, with a
// formula sign.  Most quoted fields hold a comma and neither of those,
// which one look at each sixteen bytes tells.
inline bool starts_formula_inside(std::string_view text)
{
    if (!holds_marked<csv_cell_breaks>(text))
        return false;
    for (std::size_t at = 1; at < text.size(); ++at)
        if ((text[at - 1] == ';' || text[at - 1] == '\t') && starts_formula(text[at]))
            return true;
    return false;
}

// Writes a quoted field that a cell starts inside, a byte at a time: such
// a field is rare.
char* append_guarded_csv_field(char* to, std::string_view text);

// Writes text as a CSV field at to and returns the end; to has
// csv_field_room(text.size()) characters of room.
inline char* append_csv_field(char* to, std::string_view text)
{
    bool guarded = !text.empty() && starts_formula(text.front());
    auto [end, quoted] = append_escaped<csv_escapes>(to, text);
    // Only a field that holds a semicolon or a tab can start a cell
    // inside, and such a field is quoted.
    if (quoted && starts_formula_inside(text))
        return append_guarded_csv_field(to, text);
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
