#include "csv_field.h"

#include "code_page_437.h"

void write_csv_field(Output& out, std::string_view text)
{
    bool quoted = text.find_first_of(",\"\t") != std::string_view::npos;
    if (quoted)
        out.put('"');
    for (char character : text) {
        if (character == '"')
            out.put('"');
        out.write(utf8_of(character));
    }
    if (quoted)
        out.put('"');
}
