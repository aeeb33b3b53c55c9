#pragma once

#include "output.h"

#include <span>
#include <string_view>

// What a log tool does with the open registration log: write to out, note
// left-out records on diagnostics, and return the exit status.
using LogScan = int (*)(int log_fd, Output& out, Output& diagnostics);

struct LogTool {
    std::string_view program;
    std::string_view usage;
    // The scan of each output form, the default one first; an argument
    // that is exactly one of options asks for the form after it.
    std::span<const LogScan> scans;
    std::span<const std::string_view> options;
    // What a note on any other argument says.
    std::string_view why_arguments_are_ignored;
};

// The whole run of a log tool: answers --help and --version, opens the
// registration log, scans it in the form asked for and checks at the end
// that standard output took everything.
int run_log_tool(int argc, char* argv[], const LogTool& tool);
