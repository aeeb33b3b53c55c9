#pragma once

#include "export_form.h"

// CSV (RFC 4180) in UTF-8: a header row, then one row of nine fields per
// new caller, CR LF after each.
void write_csv_header(Output& out);
void write_csv_caller(Output& out, const CallerRecord& record);

inline constexpr ExportForm csv_export = {write_csv_header, write_csv_caller};
