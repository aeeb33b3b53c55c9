#include "log_tool.h"

#include "diagnostics.h"
#include "registration_log.h"
#include "system.h"
#include "usage.h"

#include <cerrno>

int run_log_tool(int argc, char* argv[], std::string_view program, std::string_view usage, LogScan scan)
{
    if (auto status = answer_usage_request(argc, argv, program, usage))
        return *status;

    Output out(standard_output());
    Output diagnostics(standard_error());
    if (argc > 1)
        note_ignored_arguments(diagnostics, program, argc, argv, "it takes no arguments");
    int status;

    int log_fd = open_log();
    if (log_fd < 0) {
        report_log_error(diagnostics, program, "open", errno);
        status = 1;
    } else {
        status = scan(log_fd, out, diagnostics);
        close_file(log_fd);
    }
    return finish_output(out, diagnostics, program, status);
}
