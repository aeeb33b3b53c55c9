#pragma once

#include "output.h"

#include <string_view>

// Writes text of the service's files as a JSON string, in double quotes:
// each byte as its UTF-8 character, then the quote, the backslash and the
// tab escaped.  No other character needs it, as the control bytes have
// become pictures.
void write_json_string(Output& out, std::string_view text);
