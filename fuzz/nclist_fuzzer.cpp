// The registration log through nclist's list routine.  The input is the
// log.  Each line written must fit in 79 characters, and the line fitting
// must cut the detail lines exactly as cutting them one width at a time
// does; its detail lines are the log's first four lines and its caller
// number the first two bytes.

#include "log_run.h"

#include "list_log.h"

#include <algorithm>
#include <cstring>

namespace {

// Cuts every detail line longer than width, for width = 79, 78 and on,
// until the whole line fits.
std::string list_line_cut_step_by_step(std::int16_t caller, std::string (&details)[4])
{
    for (std::size_t width = 79;; --width) {
        std::string line = "#" + std::to_string(caller) + " " + details[0] + "/" + details[1] + "/"
            + details[2] + "/" + details[3];
        if (line.size() < 80)
            return line + "\r\n";
        for (std::string& detail : details)
            if (detail.size() > width)
                detail.resize(width);
    }
}

void check_line_fitting(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return;
    auto caller = static_cast<std::int16_t>(static_cast<std::uint16_t>(data[0] << 8 | data[1]));
    std::string_view rest(reinterpret_cast<const char*>(data + 2), size - 2);
    Line lines[4];
    std::string details[4];
    for (int i = 0; i < 4; ++i) {
        std::size_t end = rest.find('\n');
        std::string_view text = rest.substr(0, std::min(end, line_limit));
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
        std::memcpy(lines[i].text, text.data(), text.size());
        lines[i].length = text.size();
        details[i] = text;
    }
    char line[list_line_room];
    std::size_t length = format_list_line(line, caller, lines);
    require(std::string_view(line, length) == list_line_cut_step_by_step(caller, details));
}

}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static std::string log;
    LogRun run = run_on_log(list_log, expand_input(data, size, log));
    require(run.status == 0);
    for (std::string_view line : lines_ended_by_line_feed(run.output)) {
        require(line.size() <= 80 && line.starts_with('#') && line.ends_with('\r'));
        require(std::count(line.begin(), line.end(), '\0') == 0);
    }
    check_messages(run.errors, "nclist");
    check_line_fitting(data, size);
    return 0;
}
