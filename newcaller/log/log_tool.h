#pragma once

#include "output.h"
#include "registration_log.h"
#include "usage.h"

#include <span>

// What a log tool does with the open registration log: write to out, note
// left-out records on diagnostics, and return the exit status.
using LogScan = int (*)(int log_fd, Output& out, Output& diagnostics);

// A log tool's command line, and the scan of each of its form options in
// their order, then the default form's.
struct LogTool {
    CommandLine command_line;
    std::span<const LogScan> scans;
};

// The whole run of a log tool: answers --help and --version, opens the
// registration log, scans it in the form asked for and checks at the end
// that standard output took everything.
int run_log_tool(int argc, char* argv[], const LogTool& tool);

// The reader of the registration log, some 295 KB, made ready to read the
// log open on log_fd: its first read taken and what it showed noted on
// notes for program.  There is one for the run, in static storage as
// TALVORK's input is, so that the log tools run on a small stack.
LogReader& log_reader(int log_fd, Output& notes, std::string_view program);
