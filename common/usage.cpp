#include "usage.h"

#include "output.h"
#include "system.h"
#include "version.h"

std::optional<int> answer_usage_request(int argc, const char* const argv[],
                                        std::string_view program, std::string_view usage)
{
    if (argc != 2)
        return std::nullopt;
    std::string_view request = argv[1];
    if (request != "--help" && request != "--version")
        return std::nullopt;

    // Plain LF lines, unlike the programs' CR LF data output: these lines
    // are read on the operator's terminal and by shell scripts.
    Output out(standard_output());
    if (request == "--help") {
        out.write(usage);
    } else {
        out.write(program);
        out.put(' ');
        out.write(project_version);
        out.put('\n');
        out.write(copyright_notice);
    }
    Output diagnostics(standard_error());
    return finish_output(out, diagnostics, program, 0);
}

void note_ignored_arguments(Output& diagnostics, std::string_view program, int argc, const char* const argv[],
                            std::string_view why)
{
    diagnostics.write(program);
    diagnostics.write(": ignoring '");
    for (int i = 1; i < argc; ++i) {
        if (i > 1)
            diagnostics.put(' ');
        diagnostics.write(argv[i]);
    }
    diagnostics.write("': ");
    diagnostics.write(why);
    diagnostics.put('\n');
}
