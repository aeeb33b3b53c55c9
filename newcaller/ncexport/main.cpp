#include "csv_export.h"
#include "export_log.h"
#include "json_export.h"
#include "log_tool.h"
#include "text_export.h"

namespace {

constexpr char usage[] =
    "Usage: ncexport [--csv | --json]\n"
    "       ncexport --help | --version\n"
    "\n"
    "Writes one tab-separated line for every new caller in the registration\n"
    "log realname in the current directory (name matched regardless of\n"
    "case): name, caller number, date, four detail lines, subject text and\n"
    "NEW.  A record without a caller number is left out, and other arguments\n"
    "are ignored, each with a note on standard error.\n"
    "\n"
    "  --csv   the same fields as CSV (RFC 4180) under a header row.\n"
    "  --json  JSON Lines: one object per new caller.\n"
    "\n"
    "Both forms are UTF-8, the log's PC characters (code page 437) as they\n"
    "showed on screen; --csv and --json together are a usage error.\n"
    "\n"
    "Exit status: 0 when the log was read; 1 when it cannot be opened or\n"
    "read, or when standard output or a note cannot be written; 2 after a\n"
    "usage error.\n";

}

int main(int argc, char* argv[])
{
    static constexpr LogScan scans[] = {export_log<text_export>, export_log<csv_export>, export_log<json_export>};
    static constexpr std::string_view options[] = {"--csv", "--json"};
    return run_log_tool(argc, argv, {ncexport_name, usage, scans, options, "its only options are --csv and --json"});
}
