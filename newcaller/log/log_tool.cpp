#include "log_tool.h"

#include "diagnostics.h"
#include "system.h"

#include <cerrno>
#include <optional>

namespace {

Output out(standard_output());
Output diagnostics(standard_error());

}

int run_log_tool(int argc, char* argv[], const LogTool& tool)
{
    const CommandLine& line = tool.command_line;
    if (auto status = answer_usage_request(argc, argv, line, out, diagnostics))
        return *status;

    auto form = chosen_form(argc, argv, line, diagnostics);
    if (!form)
        return finish_output(out, diagnostics, line.program, 2);
    // The default form, the log's bytes as they are, is what a terminal
    // must be kept from obeying; the others are UTF-8 with no control byte.
    if (*form == line.forms.size())
        out.show_on(terminal_of(standard_output()));
    note_arguments(diagnostics, argc, argv, line, "ignoring ", "");
    int status;

    int log_fd = open_log();
    if (log_fd < 0) {
        report_log_error(diagnostics, line.program, "open", errno);
        status = 1;
    } else {
        status = tool.scans[*form](log_fd, out, diagnostics);
        close_file(log_fd);
    }
    return finish_output(out, diagnostics, line.program, status);
}

LogReader& log_reader(int log_fd, Output& notes, std::string_view program)
{
    static std::optional<LogReader> reader;
    reader.emplace(log_fd);
    reader->take_first_read();
    note_log_start(notes, program, *reader);
    return *reader;
}
