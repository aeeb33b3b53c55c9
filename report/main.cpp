#include "driver.h"
#include "fatal_error.h"
#include "html_writer.h"
#include "json_writer.h"
#include "output.h"
#include "system.h"
#include "text_writer.h"
#include "usage.h"

namespace {

ReportState state;
TextInput input;
Output out(standard_output());
Output diagnostics(standard_error());

constexpr char usage[] =
    "Usage: TALVORK [/2] [--json | --html]\n"
    "       TALVORK --help | --version\n"
    "\n"
    "Prints the statistics report of the members' questionnaire answers to\n"
    "standard output.  Reads MEMBERS and the part files MULTIPLE.1 to\n"
    "MULTIPLE.5 from the current directory, names matched regardless of\n"
    "case; changes no file.\n"
    "\n"
    "  /2      anywhere on the command line, even inside other text: counts\n"
    "          the members in two groups by the letters on the second line of\n"
    "          MENUS.\n"
    "  --json  the report as one JSON document, for programs.\n"
    "  --html  the report as one HTML page with a bar for each percentage,\n"
    "          for showing and printing.\n"
    "\n"
    "Both forms are UTF-8, the files' PC characters (code page 437) as\n"
    "they showed on screen.  Anything else on the command line is noted as\n"
    "ignored; --json and --html together are a usage error.\n"
    "\n"
    "Notes on standard error tell of a file whose lines end in LF alone, a\n"
    "part file that cannot be read, and the error report's cause when\n"
    "standard output is no terminal.\n"
    "\n"
    "Exit status: 0 after a complete report; 1 after the error report that\n"
    "ends a failed run (written to standard output), when a part file cannot\n"
    "be read, or when standard output or a note cannot be written; 2 after a\n"
    "usage error.\n";

}

int main(int argc, char* argv[])
{
    if (auto status = answer_usage_request(argc, argv, "TALVORK", usage))
        return *status;
    auto form = chosen_form(argc, argv, "TALVORK", form_options, diagnostics);
    if (!form)
        return finish_output(out, diagnostics, "TALVORK", 2);
    read_command_line(state, argc, argv, diagnostics);

    TextReportWriter text(out);
    JsonReportWriter json(out);
    HtmlReportWriter html(out);
    ReportWriter* const writers[] = {&text, &json, &html};
    ReportWriter& writer = *writers[*form];
    auto failure = run_report(state, input, writer, diagnostics);
    if (failure) {
        // On a terminal the error report is in sight already.
        if (!is_terminal(standard_output()))
            note_fatal_error(diagnostics, *failure);
    }
    return finish_output(out, diagnostics, "TALVORK", failure || state.incomplete ? 1 : 0);
}
