#pragma once

#include "fuzz_input.h"

#include "output.h"

#include <string>
#include <string_view>

// What one of the log tools' routines wrote for a log.
struct LogRun {
    int status;
    std::string output;
    std::string errors;
};

// Runs routine, ncexport's or nclist's, on the log held in memory, with its
// output and messages going to memory files.
inline LogRun run_on_log(int (*routine)(int, Output&, Output&), std::string_view log)
{
    int log_fd = memory_file_with(log);
    int output_fd = memory_file_with("");
    int errors_fd = memory_file_with("");
    LogRun run{};
    {
        Output out(output_fd);
        Output diagnostics(errors_fd);
        run.status = routine(log_fd, out, diagnostics);
        require(out.flush() == 0 && diagnostics.flush() == 0);
    }
    run.output = memory_file_contents(output_fd);
    run.errors = memory_file_contents(errors_fd);
    close(log_fd);
    close(output_fd);
    close(errors_fd);
    return run;
}
