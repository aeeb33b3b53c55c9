#include "json_text.h"

#include "code_page_437.h"

void write_json_string(Output& out, std::string_view text)
{
    out.put('"');
    for (char character : text) {
        switch (character) {
        case '"':
            out.write("\\\"");
            break;
        case '\\':
            out.write("\\\\");
            break;
        case '\t':
            out.write("\\t");
            break;
        default:
            write_utf8_of(out, character);
        }
    }
    out.put('"');
}
