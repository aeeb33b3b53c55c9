#include "driver.h"

#include "member_tally.h"
#include "open_by_name.h"
#include "part_printer.h"
#include "system.h"
#include "usage.h"

#include <cerrno>
#include <cstring>
#include <string_view>

namespace {

// "TALVORK: file: reason", a note for the operator.
void note(Output& diagnostics, const char* file, std::string_view reason)
{
    diagnostics.write("TALVORK: ");
    diagnostics.write(file);
    diagnostics.write(": ");
    diagnostics.write(reason);
    diagnostics.put('\n');
}

// Closes the report file that input reads, noting first a file whose lines
// end in LF alone: it reads as one long line, so the report looks empty.
void close_report_file(TextInput& input, const char* file, Output& diagnostics)
{
    if (input.lone_line_feeds())
        note(diagnostics, file, "lines end in LF without CR; this program reads CR LF line ends");
    input.close();
}

// Prints the section of part.  A part file that does not exist leaves no
// trace, as a questionnaire may have fewer parts; one that cannot be opened
// or read is noted and leaves the report incomplete.
std::optional<FatalError> print_part(ReportState& state, TextInput& input, ReportWriter& writer,
                                     Output& diagnostics, int part)
{
    char name[] = "MULTIPLE.0";
    name[sizeof name - 2] = static_cast<char>('0' + part);
    int fd = open_by_name(name);
    if (fd < 0) {
        if (errno != ENOENT) {
            note(diagnostics, name, std::strerror(errno));
            state.incomplete = true;
        }
        return std::nullopt;
    }
    input.attach(fd);
    auto failure = print_part_file(state, input, writer, part);
    if (input.error() != 0) {
        note(diagnostics, name, std::strerror(input.error()));
        state.incomplete = true;
    }
    close_report_file(input, name, diagnostics);
    return failure;
}

}

bool has_two_group_switch(int argc, const char* const argv[])
{
    for (int i = 1; i < argc; ++i)
        if (std::strstr(argv[i], "/2") != nullptr)
            return true;
    return false;
}

void read_command_line(ReportState& state, int argc, const char* const argv[], Output& diagnostics)
{
    state.two_groups = has_two_group_switch(argc, argv);
    if (!state.two_groups)
        note_ignored_arguments(diagnostics, "TALVORK", argc, argv, form_options,
                               "its switches are /2, --json and --html");
}

std::optional<FatalError> read_group_letters(ReportState& state, TextInput& input)
{
    for (int line = 1; line <= 2; ++line) {
        if (input.at_end() || !read_into_field(input, state.field)) {
            if (input.error() != 0)
                return read_failure("MENUS", input.error());
            return end_of_file_failure("MENUS", "no second line, which holds the group letters");
        }
    }
    state.group_letter1 = state.field.text[0];
    state.group_letter2 = state.field.text[1];
    return std::nullopt;
}

std::optional<FatalError> run_report(ReportState& state, TextInput& input, ReportWriter& writer,
                                     Output& diagnostics)
{
    state.tally.clear();
    if (state.two_groups) {
        int fd = open_by_name("MENUS");
        if (fd < 0)
            return open_failure("MENUS", errno);
        input.attach(fd);
        auto failure = read_group_letters(state, input);
        close_report_file(input, "MENUS", diagnostics);
        if (failure)
            return failure;
    }

    int fd = open_by_name("MEMBERS");
    if (fd < 0)
        return open_failure("MEMBERS", errno);
    input.attach(fd);
    std::uint64_t active_callers = tally_members(input, state.two_groups, state.group_letter1, state.tally);
    int read_error = input.error();
    close_report_file(input, "MEMBERS", diagnostics);
    if (read_error != 0)
        return read_failure("MEMBERS", read_error);

    // A heading of 1969 would look like a report; where time_t is too short
    // for the date, time() fails with EOVERFLOW instead.
    errno = 0;
    std::time_t now = std::time(nullptr);
    if (now == static_cast<std::time_t>(-1))
        return clock_failure(errno != 0 ? errno : EOVERFLOW);
    writer.heading(local_time(now), active_callers);

    for (int part = 1; part <= part_count; ++part)
        if (auto failure = print_part(state, input, writer, diagnostics, part))
            return failure;
    return std::nullopt;
}
