#pragma once

#include "output.h"

#include <string_view>

// Writes text of the registration log as a CSV field (RFC 4180), each byte
// as its UTF-8 character.  A field that holds a comma, a double quote or a
// tab is put in double quotes, and its double quotes are doubled.  No line
// end can stand in a field, as CR and LF have become pictures.  A field that
// starts with =, +, -, @, a tab or a CR gets an apostrophe first (inside the
// quotes), so that a spreadsheet shows it as text and never as a formula;
// the CSV is thus not the exact text, which the other forms are.
void write_csv_field(Output& out, std::string_view text);
