/*
 * Puts together the ncexport command from constant tables and leaves the run to run_log_tool().
 * The option table gives the names and help of the forms that must be asked for, and a parallel
 * table gives the scan for each, with the tab-separated form last. Both reach the tool through one
 * constant.
 */
#include "csv_export.h"
#include "export_log.h"
#include "json_export.h"
#include "log_tool.h"
#include "text_export.h"

#include <iterator>

namespace {

constexpr FormOption forms[] = {
    {"--csv",
     "the same fields as CSV (RFC 4180) under a header row; an\n"
     "          apostrophe goes before what a spreadsheet would take for a\n"
     "          formula."},
    {"--json", "JSON Lines: one object per new caller."},
};

// The field order told here is the one format_caller() writes, so the two change together.
constexpr CommandLine command_line = {
    .program = ncexport_name,
    .about =
        "Writes one tab-separated line for every new caller in the registration\n"
        "log realname in the current directory (name matched regardless of\n"
        "case): name, caller number, date (the log's text, month first:\n"
        "MM/DD/YY), four detail lines, subject text and NEW.  A record without\n"
        "a caller number is left out, a UTF-8 byte-order mark at the start of\n"
        "the log is skipped and other arguments are ignored, each with a note on\n"
        "standard error.\n",
    .forms = forms,
    .closing =
        "These forms are UTF-8, the log's PC characters (code page 437) as they\n"
        "showed on screen; two forms at once are a usage error.\n"
        "\n"
        "Exit status: 0 when the log was read; 1 when it cannot be opened or\n"
        "read, or when standard output or a note cannot be written; 2 after a\n"
        "usage error.\n",
    .options_are = "its only options are",
};

// The scan of each form, and last the default one, the tab-separated lines.
constexpr LogScan scans[] = {export_log<csv_export>, export_log<json_export>, export_log<text_export>};
// Two options and the default make three scans. Only the count is checked: swapping two entries
// would still compile, so keep the order of forms.
static_assert(std::size(scans) == command_line.forms.size() + 1, "a scan for each form option and the default form");

constexpr LogTool ncexport = {command_line, scans};

}

int main(int argc, char* argv[])
{
    return run_log_tool(argc, argv, ncexport);
}
