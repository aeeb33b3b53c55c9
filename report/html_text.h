#pragma once

#include "escaped_text.h"
#include "output.h"

#include <string_view>

// Text of the service's files in an HTML page, as element text or an
// attribute value in double quotes: each byte as its UTF-8 character, with
// &, <, > and " written as references.
inline constexpr EscapeTable html_escapes =
    escape_table({{'&', "&amp;"}, {'<', "&lt;"}, {'>', "&gt;"}, {'"', "&quot;"}});

void write_html_text(Output& out, std::string_view text);
