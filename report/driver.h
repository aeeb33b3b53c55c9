#pragma once

#include "fatal_error.h"
#include "output.h"
#include "report_state.h"
#include "report_writer.h"
#include "text_input.h"
#include "usage.h"

#include <optional>
#include <string_view>

// The switch that counts the members in two groups.
inline constexpr std::string_view two_group_switch = "/2";

// True when "/2" stands anywhere in the command tail, the arguments joined
// by single blanks.  The joining blank never forms part of the switch, so
// each argument is searched on its own; the program's name is no part of
// the tail.
bool has_two_group_switch(int argc, const char* const argv[]);

// Takes the report mode from the command line.  Nothing else on it but the
// form options of line has a meaning, and a note on diagnostics says so of
// anything else; another note tells which arguments were taken for "/2"
// because they hold it inside other text.
void read_command_line(ReportState& state, int argc, const char* const argv[], const CommandLine& line,
                       Output& diagnostics);

// Takes group letters 1 and 2 from the first two characters of the second
// line of MENUS, attached to input.
std::optional<FatalError> read_group_letters(ReportState& state, TextInput& input);

// Runs the whole report in the current directory, telling writer what it
// reads and counts and noting on diagnostics what the operator must know.
// Returns the failure that stopped it, if any, which the report's end has
// told writer too.
std::optional<FatalError> run_report(ReportState& state, TextInput& input, ReportWriter& writer, Output& diagnostics);
