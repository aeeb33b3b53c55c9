#pragma once

#include "output.h"

#include <string_view>

// What a log tool does with the open registration log: write to out, note
// left-out records on diagnostics, and return the exit status.
using LogScan = int (*)(int log_fd, Output& out, Output& diagnostics);

// The whole run of a log tool: answers --help and --version, opens the
// registration log, scans it and checks at the end that standard output took
// everything.
int run_log_tool(int argc, char* argv[], std::string_view program, std::string_view usage, LogScan scan);
