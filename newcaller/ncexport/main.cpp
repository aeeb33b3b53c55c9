#include "diagnostics.h"
#include "export_log.h"
#include "output.h"
#include "registration_log.h"
#include "usage.h"

#include <cerrno>
#include <unistd.h>

namespace {

constexpr char usage[] =
    "usage: ncexport\n"
    "       ncexport --help | --version\n"
    "\n"
    "Writes one tab-separated line for every new caller in the registration\n"
    "log realname in the current directory (name matched regardless of\n"
    "case): name, caller number, date, four detail lines, subject text and\n"
    "NEW.  A record without a caller number is left out with a note on\n"
    "standard error.  Other arguments are ignored.\n"
    "\n"
    "Exit status: 0 when the log was read; 1 when it cannot be opened or\n"
    "standard output cannot be written.\n";

}

int main(int argc, char* argv[])
{
    if (auto status = answer_usage_request(argc, argv, ncexport_name, usage))
        return *status;

    Output out(STDOUT_FILENO);
    Output diagnostics(STDERR_FILENO);
    int status;

    int log_fd = open_log();
    if (log_fd < 0) {
        report_log_error(diagnostics, ncexport_name, "open", errno);
        status = 1;
    } else {
        status = export_log(log_fd, out, diagnostics);
        close(log_fd);
    }
    if (int error = out.flush(); error != 0) {
        report_write_error(diagnostics, ncexport_name, error);
        status = 1;
    }
    diagnostics.flush();
    return status;
}
