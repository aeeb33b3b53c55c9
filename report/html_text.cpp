/*
 * Escapes text for an HTML page by running write_escaped with html_escapes.
 */
#include "html_text.h"

void write_html_text(Output& out, std::string_view text)
{
    write_escaped<html_escapes>(out, text);
}
