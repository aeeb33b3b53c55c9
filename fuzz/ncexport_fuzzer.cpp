// The registration log through ncexport's export routine.  The input is
// the log.  Each line written must be one whole export line.

#include "log_run.h"

#include "export_log.h"

#include <algorithm>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static std::string log;
    LogRun run = run_on_log(export_log, expand_input(data, size, log));
    require(run.status == 0);
    // Name, number, date, four detail lines and the subject, each of at most
    // 79 characters but the number of at most 6, and the tabs.
    constexpr std::size_t longest = 7 * 79 + 6 + 8 + 4;
    for (std::string_view line : lines_ended_by_line_feed(run.output)) {
        require(line.size() <= longest && line.ends_with("\tNEW\r"));
        require(std::count(line.begin(), line.end(), '\0') == 0);
    }
    check_messages(run.errors, "ncexport");
    return 0;
}
