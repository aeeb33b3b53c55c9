/*
 * Takes the program from its command line to its exit status. A usage request is answered first;
 * otherwise a form is chosen, the switches are read into state, and run_report drives the writer
 * of that form. All three writers share one output, but a run uses one of them. Notes go to
 * standard error, apart from the report, and finish_output has the last word on the status of
 * every run that was not a usage request.
 */
#include "driver.h"
#include "fatal_error.h"
#include "html_writer.h"
#include "json_writer.h"
#include "output.h"
#include "system.h"
#include "text_writer.h"
#include "usage.h"

#include <iterator>

namespace {

ReportState state;
TextInput input;
Output out(standard_output());
Output diagnostics(standard_error());

TextReportWriter text(out);
JsonReportWriter json(out);
HtmlReportWriter html(out);

// The place of an option here is also its index in writers: 0 for JSON, 1 for HTML. The text
// report has no option and comes after them, at 2.
constexpr FormOption forms[] = {
    {"--json", "the report as one JSON document, for programs."},
    {"--html",
     "the report as one HTML page with a bar for each percentage,\n"
     "          for showing and printing."},
};

constexpr CommandLine command_line = {
    .program = talvork_name,
    .about =
        "Prints the statistics report of the members' questionnaire answers to\n"
        "standard output.  Reads MEMBERS and the part files MULTIPLE.1 to\n"
        "MULTIPLE.5 from the current directory, names matched regardless of\n"
        "case; changes no file.\n",
    .switch_name = two_group_switch,
    .switch_help =
        "anywhere on the command line, even inside other text: counts\n"
        "          the members in two groups by the letters on the second line of\n"
        "          MENUS.",
    .forms = forms,
    .closing =
        "These forms are UTF-8, the files' PC characters (code page 437) as\n"
        "they showed on screen, and list the part files that could not be\n"
        "read whole.  Anything else on the command line is noted as ignored,\n"
        "and /2 inside other text as taken for /2 alone; two forms at once are\n"
        "a usage error.\n"
        "\n"
        "Notes on standard error tell of a file whose lines end in LF alone or\n"
        "CR alone or that looks like UTF-16, a part file that begins with a\n"
        "byte-order mark, ends its lines CR CR LF or cannot be read, and the\n"
        "error report's cause when standard output is no terminal.\n"
        "\n"
        "Exit status: 0 after a complete report; 1 after the error report that\n"
        "ends a failed run (written to standard output), when a part file cannot\n"
        "be read, or when standard output or a note cannot be written; 2 after a\n"
        "usage error.\n",
    .options_are = "its switches are",
};

// The writer of each form, and last the default one, the text report.
ReportWriter* const writers[] = {&json, &html, &text};
// Two options and the default need three writers. Only the number is checked, so a change of order
// in forms must be made in writers by hand.
static_assert(std::size(writers) == command_line.forms.size() + 1,
              "a writer for each form option and the default form");

}

int main(int argc, char* argv[])
{
    if (auto status = answer_usage_request(argc, argv, command_line, out, diagnostics))
        return *status;
    auto form = chosen_form(argc, argv, command_line, diagnostics);
    // Without a valid form the run ends with status 2 before any report is started.
    if (!form)
        return finish_output(out, diagnostics, talvork_name, 2);
    // The switches must be in state before run_report, which is given state and not the command
    // line.
    read_command_line(state, argc, argv, command_line, diagnostics);

    ReportWriter& writer = *writers[*form];
    // The JSON and HTML are UTF-8 already, with no control byte in them.
    if (&writer == &text)
        out.show_on(terminal_of(standard_output()));
    auto failure = run_report(state, input, writer, diagnostics);
    if (failure) {
        // On a terminal the error report is in sight already.
        if (!is_terminal(standard_output()))
            note_fatal_error(diagnostics, *failure);
    }
    // The condition groups as (failure || state.incomplete) ? 1 : 0, so a run without a fatal
    // error still ends with 1 if its report is incomplete.
    return finish_output(out, diagnostics, talvork_name, failure || state.incomplete ? 1 : 0);
}
