#include "usage.h"

#include "output.h"
#include "version.h"

#include <unistd.h>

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
    Output out(STDOUT_FILENO);
    if (request == "--help") {
        out.write(usage);
    } else {
        out.write(program);
        out.put(' ');
        out.write(project_version);
        out.put('\n');
        out.write(copyright_notice);
    }
    Output diagnostics(STDERR_FILENO);
    return finish_output(out, diagnostics, program, 0);
}
