#include "csv_field.h"

#include "code_page_437.h"

#include <algorithm>
#include <string_view>

void write_csv_field(Output& out, std::string_view text)
{
    bool quoted = std::any_of(text.begin(), text.end(), [](char c) { return c == ',' || c == '"' || c == '\t'; });
    if (quoted)
        out.put('"');
    // Spreadsheets take a field that starts so for a formula, which a
    // caller could have typed; the apostrophe tells them it is text.
    if (!text.empty() && std::string_view("=+-@\t\r").find(text.front()) != std::string_view::npos)
        out.put('\'');
    for (char character : text) {
        if (character == '"')
            out.put('"');
        write_utf8_of(out, character);
    }
    if (quoted)
        out.put('"');
}
