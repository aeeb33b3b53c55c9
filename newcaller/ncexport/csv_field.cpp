#include "csv_field.h"

#include "code_page_437.h"

#include <algorithm>
#include <string_view>

void write_csv_field(Output& out, std::string_view text)
{
    bool quoted =
        std::any_of(text.begin(), text.end(), [](char c) { return c == ',' || c == '"' || c == '\t' || c == ';'; });
    if (quoted)
        out.put('"');
    // Spreadsheets take a cell that starts so for a formula, which a
    // caller could have typed; the apostrophe tells them it is text.  One
    // that splits at semicolons or tabs alone starts a cell after each,
    // quotes or not.
    bool cell_start = true;
    for (char character : text) {
        if (cell_start && std::string_view("=+-@\t\r").find(character) != std::string_view::npos)
            out.put('\'');
        cell_start = character == ';' || character == '\t';
        if (character == '"')
            out.put('"');
        write_utf8_of(out, character);
    }
    if (quoted)
        out.put('"');
}
