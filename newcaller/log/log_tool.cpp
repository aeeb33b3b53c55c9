#include "log_tool.h"

#include "diagnostics.h"
#include "registration_log.h"
#include "usage.h"

#include <cerrno>
#include <unistd.h>

int run_log_tool(int argc, char* argv[], std::string_view program, std::string_view usage, LogScan scan)
{
    if (auto status = answer_usage_request(argc, argv, program, usage))
        return *status;

    Output out(STDOUT_FILENO);
    Output diagnostics(STDERR_FILENO);
    int status;

    int log_fd = open_log();
    if (log_fd < 0) {
        report_log_error(diagnostics, program, "open", errno);
        status = 1;
    } else {
        status = scan(log_fd, out, diagnostics);
        close(log_fd);
    }
    return finish_output(out, diagnostics, program, status);
}
