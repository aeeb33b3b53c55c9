#pragma once

#include "output.h"

#include <optional>
#include <string_view>

// Answers "--help" (with usage) and "--version" (with the program's name,
// version, copyright and licence, in the GNU layout) when one of them is the
// whole command line, and returns the exit status: 0, or 1 when standard
// output could not be written.  Any other command line gives nullopt and is
// the program's ordinary work, so that a service file or switch never starts
// to mean something new.
std::optional<int> answer_usage_request(int argc, const char* const argv[],
                                        std::string_view program, std::string_view usage);

// Notes on diagnostics that the arguments after the program's name carry no
// meaning: "program: ignoring 'ARGUMENTS': why", the arguments joined by
// single blanks.
void note_ignored_arguments(Output& diagnostics, std::string_view program, int argc, const char* const argv[],
                            std::string_view why);
