#pragma once

#include "output.h"

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

// Answers "--help" (with usage) and "--version" (with the program's name,
// version, copyright and licence, in the GNU layout) when one of them is the
// whole command line, and returns the exit status: 0, or 1 when standard
// output could not be written.  Any other command line gives nullopt and is
// the program's ordinary work, so that a service file or switch never starts
// to mean something new.
std::optional<int> answer_usage_request(int argc, const char* const argv[],
                                        std::string_view program, std::string_view usage);

// Which of the output forms named by options the command line asks for: the
// number of the option that stands there as a whole argument, from 1, or 0
// for the default form.  Two forms at once are a usage error: a note on
// diagnostics, and nullopt.
std::optional<std::size_t> chosen_form(int argc, const char* const argv[], std::string_view program,
                                       std::span<const std::string_view> options, Output& diagnostics);

// Notes on diagnostics that the arguments after the program's name, but for
// the options, carry no meaning, when there are any: "program: ignoring
// 'ARGUMENTS': why", those arguments joined by single blanks.
void note_ignored_arguments(Output& diagnostics, std::string_view program, int argc, const char* const argv[],
                            std::span<const std::string_view> options, std::string_view why);
