#include "csv_field.h"

#include <cstring>

namespace {

// Spreadsheets take a field that starts so for a formula, which a caller
// could have typed; the apostrophe tells them it is text.  A switch, as a
// search of the six bytes would call memchr for every field.
bool starts_formula(char byte)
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

}

char* append_csv_field(char* to, std::string_view text)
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

void write_csv_field(Output& out, std::string_view text)
{
    char* to = out.reserve(csv_field_room(text.size()));
    out.commit(append_csv_field(to, text));
}
