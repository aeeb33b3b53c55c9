#pragma once

#include "log_tool.h"

#include <string>
#include <string_view>

// What one of the log tools' scans wrote.
struct LogRun {
    int status = -1;
    std::string output;
    std::string errors;
};

// Runs scan, ncexport's or nclist's, in this process on the log open on
// log_fd, with its output and messages going to memory files.
LogRun run_on_log(LogScan scan, int log_fd);

// The same on a log held in memory.
LogRun run_on_log(LogScan scan, std::string_view log);
