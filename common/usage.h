#pragma once

#include "output.h"

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

// An option that asks for an output form in place of the default one, and
// its help in the usage text, whose further lines are indented by 10 blanks.
struct FormOption {
    std::string_view option;
    std::string_view help;
};

// A program's command line, from which its usage text and its notes on the
// command line are made.
struct CommandLine {
    std::string_view program = {};
    // What the program does, the usage text after its synopsis.
    std::string_view about = {};
    // A switch listed before the form options, with its help, or empty.
    std::string_view switch_name = {};
    std::string_view switch_help = {};
    std::span<const FormOption> forms = {};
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
void write_usage(Output& out, const CommandLine& line);

// Answers "--help" (with usage) and "--version" on out when one of them is
// the whole command line, and returns the exit status: 0, or 1 when out
// could not be written.  The lines end in LF alone, unlike the programs'
// CR LF data: they are read on the operator's terminal and by shell
// scripts.  Any other command line gives nullopt and is the program's
// ordinary work, so that a service file or switch never starts to mean
// something new.
std::optional<int> answer_usage_request(int argc, const char* const argv[], const CommandLine& line, Output& out,
                                        Output& diagnostics);

// The place in line.forms of the form option that the command line asks
// for, standing there as a whole argument, or line.forms.size() for the
// default form: a program keeps what each form chooses in a table beside
// its form options, in their order, with the default form's last.  Two
// forms at once are a usage error: a note on diagnostics, and nullopt.
std::optional<std::size_t> chosen_form(int argc, const char* const argv[], const CommandLine& line,
                                       Output& diagnostics);

// Notes on diagnostics the arguments after the program's name that are
// neither its switch nor a form option, and of those the ones that noted()
// picks (all of them without noted()), when there are any: "program:
// before'ARGUMENTS'after: reason", the arguments joined by single blanks,
// their control bytes escaped (write_escaped()): a file name that the
// shell put there may hold any byte.  The reason names what the program
// takes: "its switches are /2, --json and --html", or "it takes no
// arguments".
void note_arguments(Output& diagnostics, int argc, const char* const argv[], const CommandLine& line,
                    std::string_view before, std::string_view after, bool (*noted)(const char* argument) = nullptr);
