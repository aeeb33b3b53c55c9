#pragma once

#include "output.h"

#include <string_view>

// Writes text of the service's files into an HTML page, as element text or
// an attribute value in double quotes: each byte as its UTF-8 character,
// with &, <, > and " written as references.
void write_html_text(Output& out, std::string_view text);
