#include "diagnostics.h"
#include "list_log.h"
#include "output.h"
#include "registration_log.h"
#include "usage.h"

#include <cerrno>
#include <unistd.h>

namespace {

constexpr char usage[] =
    "usage: nclist\n"
    "       nclist --help | --version\n"
    "\n"
    "Writes one line of at most 79 characters for every new caller in the\n"
    "registration log realname in the current directory (name matched\n"
    "regardless of case): #, the caller number and the four detail lines\n"
    "joined by /, shortened together until the line fits.  A record without\n"
    "a caller number is left out with a note on standard error.  Other\n"
    "arguments are ignored.\n"
    "\n"
    "Exit status: 0 when the log was read; 1 when it cannot be opened or\n"
    "standard output cannot be written.\n";

}

int main(int argc, char* argv[])
{
    if (auto status = answer_usage_request(argc, argv, nclist_name, usage))
        return *status;

    Output out(STDOUT_FILENO);
    Output diagnostics(STDERR_FILENO);
    int status;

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
