#pragma once

#include "export_form.h"

// JSON Lines in UTF-8: one object per new caller.  Each line ends with CR
// LF like every line the programs write; a JSON Lines reader takes the CR
// as the white space that JSON allows after a value.
void write_json_caller(Output& out, const CallerRecord& record);

inline constexpr ExportForm json_export = {[](Output&) {}, write_json_caller};
