#pragma once

#include "output.h"

#include <string_view>

// Writes text of the registration log as a CSV field (RFC 4180), each byte
// as its UTF-8 character.  A field that holds a comma, a double quote, a
// tab or a semicolon is put in double quotes, and its double quotes are
// doubled: spreadsheets offer to split at semicolons and tabs as well as at
// commas.  No line end can stand in a field, as CR and LF have become
// pictures.  Where a cell can start, at the field's start and after a
// semicolon or a tab, an =, +, -, @, a tab or a CR gets an apostrophe first
// (inside the quotes), so that a spreadsheet shows it as text and never as
// a formula, even one that splits at semicolons or tabs alone and so starts
// a cell inside the quotes; the CSV is thus not the exact text, which the
// other forms are.
void write_csv_field(Output& out, std::string_view text);
