/*
 * Describes the program's command line, pairs it with its one scan and leaves the whole run to
 * run_log_tool, whose result becomes the exit status.
 */
#include "list_log.h"
#include "log_tool.h"

#include <iterator>

namespace {

constexpr CommandLine command_line = {
    .program = nclist_name,
    .about =
        "Writes one line of at most 79 characters for every new caller in the\n"
        "registration log realname in the current directory (name matched\n"
        "regardless of case): #, the caller number and the four detail lines\n"
        "joined by /, shortened together until the line fits.  A record without\n"
        "a caller number is left out, a UTF-8 byte-order mark at the start of the\n"
        "log is skipped and arguments are ignored, each with a note on standard\n"
        "error.\n",
    .closing =
        "Exit status: 0 when the log was read; 1 when it cannot be opened or\n"
        "read, or when standard output or a note cannot be written.\n",
};

// The one form, which takes no option.
constexpr LogScan scans[] = {list_log};
// command_line sets no forms, so forms.size() is 0 and the one scan passes as 1 == 0 + 1; a form
// option added without its scan stops the build here.
static_assert(std::size(scans) == command_line.forms.size() + 1, "a scan for each form option and the default form");

constexpr LogTool nclist = {command_line, scans};

}

int main(int argc, char* argv[])
{
    return run_log_tool(argc, argv, nclist);
}
