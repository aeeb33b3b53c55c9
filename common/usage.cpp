#include "usage.h"

#include "output.h"
#include "system.h"
#include "version.h"

#include <algorithm>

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

namespace {

bool is_one_of(std::span<const std::string_view> options, const char* argument)
{
    return std::find(options.begin(), options.end(), argument) != options.end();
}

}

std::optional<std::size_t> chosen_form(int argc, const char* const argv[], std::string_view program,
                                       std::span<const std::string_view> options, Output& diagnostics)
{
    std::size_t chosen = 0;
    for (int i = 1; i < argc; ++i) {
        auto option = std::find(options.begin(), options.end(), argv[i]);
        if (option == options.end())
            continue;
        auto number = static_cast<std::size_t>(option - options.begin()) + 1;
        if (chosen != 0 && chosen != number) {
            diagnostics.write(program);
            diagnostics.write(": ");
            diagnostics.write(options[chosen - 1]);
            diagnostics.write(" and ");
            diagnostics.write(*option);
            diagnostics.write(" cannot both be given\n");
            return std::nullopt;
        }
        chosen = number;
    }
    return chosen;
}

void note_ignored_arguments(Output& diagnostics, std::string_view program, int argc, const char* const argv[],
                            std::span<const std::string_view> options, std::string_view why)
{
    bool first = true;
    for (int i = 1; i < argc; ++i) {
        if (is_one_of(options, argv[i]))
            continue;
        if (first) {
            diagnostics.write(program);
            diagnostics.write(": ignoring '");
        } else {
            diagnostics.put(' ');
        }
        diagnostics.write(argv[i]);
        first = false;
    }
    if (first)
        return;
    diagnostics.write("': ");
    diagnostics.write(why);
    diagnostics.put('\n');
}
