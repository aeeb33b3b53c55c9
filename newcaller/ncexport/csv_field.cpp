/*
 * Writes a quoted CSV field byte by byte, guarding every cell start in it.
 */
#include "csv_field.h"

#include "code_page_437.h"

#include <algorithm>

char* append_guarded_csv_field(char* to, std::string_view text)
{
    *to++ = '"';
    bool cell_start = true;
    for (char byte : text) {
        if (cell_start && starts_formula(byte))
            *to++ = '\'';
        // For a;=b the semicolon sets this, so "a;'=b" comes out.
        cell_start = byte == ';' || byte == '\t';
        if (byte == '"')
            *to++ = '"';
        std::string_view character = utf8_of(byte);
        to = std::copy(character.begin(), character.end(), to);
    }
    *to++ = '"';
    return to;
}
