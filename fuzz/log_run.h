#pragma once

#include "fuzz_input.h"

#include "output.h"

#include <string>
#include <string_view>
#include <vector>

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

// The lines of text, each without the LF that ends it; text must end in an
// LF when it is not empty.
inline std::vector<std::string_view> lines_ended_by_line_feed(std::string_view text)
{
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        std::size_t end = text.find('\n');
        require(end != std::string_view::npos);
        lines.push_back(text.substr(0, end));
        text.remove_prefix(end + 1);
    }
    return lines;
}

// Every message names the program and the log and tells of a record left out.
inline void check_messages(std::string_view errors, std::string_view program)
{
    std::string start = std::string(program) + ": realname:";
    for (std::string_view message : lines_ended_by_line_feed(errors))
        require(message.starts_with(start) && message.ends_with(": record without a caller number left out"));
}
