#include "csv_field.h"

#include <cstring>

char* append_csv_field(char* to, std::string_view text)
{
    // Spreadsheets take a field that starts so for a formula, which a
    // caller could have typed; the apostrophe tells them it is text.
    bool guarded = !text.empty() && std::string_view("=+-@\t\r").find(text.front()) != std::string_view::npos;
    auto [end, quoted] = append_escaped<csv_escapes>(to, text);
    // Whether the field is quoted is known only once it is written, and
    // few fields need quotes or the apostrophe: those few are moved.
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

void write_csv_field(Output& out, std::string_view text)
{
    char* to = out.reserve(csv_field_room(text.size()));
    out.commit(append_csv_field(to, text));
}
