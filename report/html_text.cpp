#include "html_text.h"

#include "code_page_437.h"

void write_html_text(Output& out, std::string_view text)
{
    for (char character : text) {
        switch (character) {
        case '&':
            out.write("&amp;");
            break;
        case '<':
            out.write("&lt;");
            break;
        case '>':
            out.write("&gt;");
            break;
        case '"':
            out.write("&quot;");
            break;
        default:
            write_utf8_of(out, character);
        }
    }
}
