/*
 * Both functions quote text with the same json_escapes table, one into caller's memory, the other
 * through an Output.
 */
#include "json_text.h"

char* append_json_string(char* to, std::string_view text)
{
    *to++ = '"';
    to = append_escaped_padded<json_escapes>(to, text);
    *to++ = '"';
    return to;
}

void write_json_string(Output& out, std::string_view text)
{
    out.put('"');
    write_escaped<json_escapes>(out, text);
    out.put('"');
}
