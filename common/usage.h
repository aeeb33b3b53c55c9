#pragma once

#include "note.h"
#include "output.h"

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

// An option that asks for an output form in place of the default one: the
// option, the writer or scan it chooses, and its help in the usage text,
// whose further lines are indented by 10 blanks.
template <class Choice>
struct FormOption {
    std::string_view option;
    Choice chooses;
    std::string_view help;
};

// A program's command line, from which its usage text and its notes on the
// command line are made.
template <class Choice>
struct CommandLine {
    std::string_view program = {};
    // What the program does, the usage text after its synopsis.
    std::string_view about = {};
    // A switch listed before the form options, with its help, or empty.
    std::string_view switch_name = {};
    std::string_view switch_help = {};
    std::span<const FormOption<Choice>> forms = {};
    // The rest of the usage text, after the options.
    std::string_view closing = {};
    // How the reason of a note on the arguments names the switch and the
    // options, "its switches are" or "its only options are"; a program
    // without either "takes no arguments".
    std::string_view options_are = {};
};

// "--help" or "--version" as the whole command line, or neither.
enum class UsageRequest { none, help, version };
UsageRequest usage_request(int argc, const char* const argv[]);

// The program's name, version, copyright and licence, in the GNU layout.
void write_version(Output& out, std::string_view program);

// "  OPTION  help", the option in 8 columns, as the usage text lists it.
void write_option_help(Output& out, std::string_view option, std::string_view help);

// "Usage: program [/2] [--json | --html]" and the --help and --version line,
// the rest of the usage text after it.
template <class Choice>
void write_usage(Output& out, const CommandLine<Choice>& line)
{
    out.write("Usage: ");
    out.write(line.program);
    if (!line.switch_name.empty()) {
        out.write(" [");
        out.write(line.switch_name);
        out.put(']');
    }
    for (std::size_t i = 0; i < line.forms.size(); ++i) {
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
    for (const FormOption<Choice>& form : line.forms)
        write_option_help(out, form.option, form.help);
    if (!line.switch_name.empty() || !line.forms.empty())
        out.put('\n');
    out.write(line.closing);
}

// Answers "--help" (with usage) and "--version" on out when one of them is
// the whole command line, and returns the exit status: 0, or 1 when out
// could not be written.  The lines end in LF alone, unlike the programs'
// CR LF data: they are read on the operator's terminal and by shell
// scripts.  Any other command line gives nullopt and is the program's
// ordinary work, so that a service file or switch never starts to mean
// something new.
template <class Choice>
std::optional<int> answer_usage_request(int argc, const char* const argv[], const CommandLine<Choice>& line,
                                        Output& out, Output& diagnostics)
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

// The form option that the command line asks for, standing there as a
// whole argument, or nullptr for the default form.  Two forms at once are
// a usage error: a note on diagnostics, and nullopt.
template <class Choice>
std::optional<const FormOption<Choice>*> chosen_form(int argc, const char* const argv[],
                                                     const CommandLine<Choice>& line, Output& diagnostics)
{
    const FormOption<Choice>* chosen = nullptr;
    for (int i = 1; i < argc; ++i) {
        for (const FormOption<Choice>& form : line.forms) {
            if (form.option != argv[i] || chosen == &form)
                continue;
            if (chosen != nullptr) {
                begin_note(diagnostics, line.program);
                diagnostics.write(chosen->option);
                diagnostics.write(" and ");
                diagnostics.write(form.option);
                diagnostics.write(" cannot both be given");
                end_note(diagnostics);
                return std::nullopt;
            }
            chosen = &form;
        }
    }
    return chosen;
}

// Writes the reason of a note on the arguments: "its switches are /2,
// --json and --html", or "it takes no arguments".
template <class Choice>
void write_arguments_reason(Output& diagnostics, const CommandLine<Choice>& line)
{
    std::size_t names = line.forms.size() + (line.switch_name.empty() ? 0 : 1);
    if (names == 0) {
        diagnostics.write("it takes no arguments");
        return;
    }
    std::size_t first_form = line.switch_name.empty() ? 0 : 1;
    diagnostics.write(line.options_are);
    for (std::size_t i = 0; i < names; ++i) {
        diagnostics.write(i == 0 ? " " : i + 1 < names ? ", " : " and ");
        diagnostics.write(i < first_form ? line.switch_name : line.forms[i - first_form].option);
    }
}

// Notes on diagnostics the arguments after the program's name that are
// neither its switch nor a form option, and of those the ones that noted()
// picks (all of them without noted()), when there are any: "program:
// before'ARGUMENTS'after: reason", the arguments joined by single blanks,
// their control bytes escaped (write_escaped()): a file name that the
// shell put there may hold any byte.
template <class Choice>
void note_arguments(Output& diagnostics, int argc, const char* const argv[], const CommandLine<Choice>& line,
                    std::string_view before, std::string_view after, bool (*noted)(const char* argument) = nullptr)
{
    bool first = true;
    for (int i = 1; i < argc; ++i) {
        bool is_option = line.switch_name == argv[i];
        for (const FormOption<Choice>& form : line.forms)
            is_option = is_option || form.option == argv[i];
        if (is_option || (noted != nullptr && !noted(argv[i])))
            continue;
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
