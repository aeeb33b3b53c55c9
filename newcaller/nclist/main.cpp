#include "diagnostics.h"
#include "list_log.h"
#include "output.h"
#include "registration_log.h"

#include <cerrno>
#include <unistd.h>

int main(int, char*[])
{
    Output out(STDOUT_FILENO);
    Output diagnostics(STDERR_FILENO);
    int status;

    // The program takes no arguments yet; options would be read here,
    // before the log is opened.
    int log_fd = open_log();
    if (log_fd < 0) {
        report_log_error(diagnostics, nclist_name, "open", errno);
        status = 1;
    } else {
        status = list_log(log_fd, out, diagnostics);
        close(log_fd);
    }
    if (int error = out.flush(); error != 0) {
        report_write_error(diagnostics, nclist_name, error);
        status = 1;
    }
    diagnostics.flush();
    return status;
}
