#pragma once

#include "export_form.h"
#include "log_scan.h"
#include "output.h"

#include <string_view>

inline constexpr std::string_view ncexport_name = "ncexport";

// Writes one line in form to out for every registration record of the log
// open on log_fd, and one message to diagnostics for every record left out.
// Returns the exit status: 1 when the log could not be read, else 0.
template <const ExportForm& form>
int export_log(int log_fd, Output& out, Output& diagnostics);

// The same with the log cut into chunks as how says (scan_log_in_chunks()).
template <const ExportForm& form>
int export_log_in_chunks(int log_fd, Output& out, Output& diagnostics, LogChunks& how);
