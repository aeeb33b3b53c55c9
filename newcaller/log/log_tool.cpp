#include "log_tool.h"

#include "diagnostics.h"
#include "registration_log.h"
#include "system.h"
#include "usage.h"

#include <cerrno>

int run_log_tool(int argc, char* argv[], const LogTool& tool)
{
    std::string_view program = tool.program;
    if (auto status = answer_usage_request(argc, argv, program, tool.usage))
        return *status;

    Output out(standard_output());
    Output diagnostics(standard_error());
    auto form = chosen_form(argc, argv, program, tool.options, diagnostics);
    if (!form)
        return finish_output(out, diagnostics, program, 2);
    // The default form, the log's bytes as they are, is what a terminal
    // must be kept from obeying; the others are UTF-8 with no control byte.
    if (*form == 0)
        out.show_on(terminal_of(standard_output()));
    note_ignored_arguments(diagnostics, program, argc, argv, tool.options, tool.why_arguments_are_ignored);
    int status;

    int log_fd = open_log();
    if (log_fd < 0) {
        report_log_error(diagnostics, program, "open", errno);
        status = 1;
    } else {
        status = tool.scans[*form](log_fd, out, diagnostics);
        close_file(log_fd);
    }
    return finish_output(out, diagnostics, program, status);
}
