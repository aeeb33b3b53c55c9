/*
 * Answers --help and --version, finds the output form asked for and words the notes on arguments
 * that a program does not take, all from the CommandLine handed in. Nothing is kept between calls:
 * each text goes piece by piece to the Output given. The usage text and the reason in a note both
 * name the switch first and then the forms in the order of line.forms, and an empty switch name or
 * list of forms drops out of both.
 */
#include "usage.h"

#include "note.h"
#include "version.h"

UsageRequest usage_request(int argc, const char* const argv[])
{
    // argv[1] is read only past this test, so an argc of 0 or 1 is harmless.
    if (argc != 2)
        return UsageRequest::none;
    std::string_view request = argv[1];
    if (request == "--help")
        return UsageRequest::help;
    if (request == "--version")
        return UsageRequest::version;
    return UsageRequest::none;
}

void write_version(Output& out, std::string_view program)
{
    out.write(program);
    out.put(' ');
    out.write(project_version);
    out.put('\n');
    out.write(copyright_notice);
}

void write_option_help(Output& out, std::string_view option, std::string_view help)
{
    out.write("  ");
    out.write(option);
    // "--json" gets 2 blanks, so that its help starts in column 10, where the further lines of a
    // help text are indented to. A name has to stay under 8 characters to keep a blank before its
    // help.
    for (std::size_t column = option.size(); column < 8; ++column)
        out.put(' ');
    out.write(help);
    out.put('\n');
}

void write_usage(Output& out, const CommandLine& line)
{
    out.write("Usage: ");
    out.write(line.program);
    if (!line.switch_name.empty()) {
        out.write(" [");
        out.write(line.switch_name);
        out.put(']');
    }
    for (std::size_t i = 0; i < line.forms.size(); ++i) {
        // The first form opens the bracket that is closed after the loop: two forms give " [--json
        // | --html]", none gives nothing.
        out.write(i == 0 ? " [" : " | ");
        out.write(line.forms[i].option);
    }
    if (!line.forms.empty())
        out.put(']');
    out.write("\n       ");
    out.write(line.program);
    out.write(" --help | --version\n\n");
    out.write(line.about);
    out.put('\n');
    if (!line.switch_name.empty())
        write_option_help(out, line.switch_name, line.switch_help);
    for (const FormOption& form : line.forms)
        write_option_help(out, form.option, form.help);
    if (!line.switch_name.empty() || !line.forms.empty())
        out.put('\n');
    out.write(line.closing);
}

std::optional<int> answer_usage_request(int argc, const char* const argv[], const CommandLine& line, Output& out,
                                        Output& diagnostics)
{
    UsageRequest request = usage_request(argc, argv);
    if (request == UsageRequest::none)
        return std::nullopt;
    if (request == UsageRequest::help)
        write_usage(out, line);
    else
        write_version(out, line.program);
    return finish_output(out, diagnostics, line.program, 0);
}

std::optional<std::size_t> chosen_form(int argc, const char* const argv[], const CommandLine& line, Output& diagnostics)
{
    // The number of forms stands for "none yet" during the search and for the default form on
    // return.
    std::size_t chosen = line.forms.size();
    for (int i = 1; i < argc; ++i) {
        for (std::size_t form = 0; form < line.forms.size(); ++form) {
            // The same form given twice is no clash: "--json --json" passes here the second time.
            if (line.forms[form].option != argv[i] || chosen == form)
                continue;
            if (chosen != line.forms.size()) {
                begin_note(diagnostics, line.program);
                diagnostics.write(line.forms[chosen].option);
                diagnostics.write(" and ");
                diagnostics.write(line.forms[form].option);
                diagnostics.write(" cannot both be given");
                end_note(diagnostics);
                return std::nullopt;
            }
            chosen = form;
        }
    }
    return chosen;
}

namespace {

bool is_option(const CommandLine& line, std::string_view argument)
{
    if (!line.switch_name.empty() && argument == line.switch_name)
        return true;
    for (const FormOption& form : line.forms)
        if (argument == form.option)
            return true;
    return false;
}

void write_arguments_reason(Output& diagnostics, const CommandLine& line)
{
    std::size_t names = line.forms.size() + (line.switch_name.empty() ? 0 : 1);
    if (names == 0) {
        diagnostics.write("it takes no arguments");
        return;
    }
    std::size_t first_form = line.switch_name.empty() ? 0 : 1;
    diagnostics.write(line.options_are);
    for (std::size_t i = 0; i < names; ++i) {
        // Three names come out as " /2, --json and --html", two with " and " alone.
        diagnostics.write(i == 0 ? " " : i + 1 < names ? ", " : " and ");
        // With a switch the forms move up by one: i = 1 is forms[0].
        diagnostics.write(i < first_form ? line.switch_name : line.forms[i - first_form].option);
    }
}

}

void note_arguments(Output& diagnostics, int argc, const char* const argv[], const CommandLine& line,
                    std::string_view before, std::string_view after, bool (*noted)(const char* argument))
{
    bool first = true;
    for (int i = 1; i < argc; ++i) {
        if (is_option(line, argv[i]) || (noted != nullptr && !noted(argv[i])))
            continue;
        // The note is begun at the first argument that belongs in it, so a command line without
        // one writes nothing at all.
        if (first) {
            begin_note(diagnostics, line.program);
            diagnostics.write(before);
            diagnostics.put('\'');
        } else {
            diagnostics.put(' ');
        }
        write_escaped(diagnostics, argv[i]);
        first = false;
    }
    if (first)
        return;
    diagnostics.put('\'');
    diagnostics.write(after);
    diagnostics.write(": ");
    write_arguments_reason(diagnostics, line);
    end_note(diagnostics);
}
