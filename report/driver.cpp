#include "driver.h"

#include "member_tally.h"
#include "note.h"
#include "open_by_name.h"
#include "part_printer.h"
#include "system.h"

#include <cerrno>
#include <cstring>
#include <string_view>

namespace {

bool holds_two_group_switch(const char* argument)
{
    return std::string_view(argument).find(two_group_switch) != std::string_view::npos;
}

bool lacks_two_group_switch(const char* argument)
{
    return !holds_two_group_switch(argument);
}

void note(Output& diagnostics, const char* file, std::string_view reason)
{
    note(diagnostics, talvork_name, file, reason);
}

// Notes, from the first read of the report file just attached to input,
// what is wrong with it, before any of it is used.  A file whose lines end
// in LF alone or CR alone reads as one long line, so the report looks
// empty; so does a file in UTF-16, which is noted as that alone, since its
// line ends and first bytes only look wrong byte by byte.  A part file's
// first line is a question header, which a byte-order mark before it or a
// CR before its line end makes no number, so the section ends there.  The
// records of MEMBERS may begin with any byte and end with a CR, and the
// first line of MENUS is not used, so these two are not looked at for
// either.
void note_file_faults(TextInput& input, const char* file, bool part_file, Output& diagnostics)
{
    input.at_end();
    if (input.utf16()) {
        note(diagnostics, file, "looks like UTF-16 text; this program reads 8-bit PC text");
        return;
    }
    if (input.lone_line_feeds())
        note(diagnostics, file, "lines end in LF without CR; this program reads CR LF line ends");
    if (input.lone_carriage_returns())
        note(diagnostics, file, "lines end in CR without LF; this program reads CR LF line ends");
    if (part_file && input.byte_order_mark())
        note(diagnostics, file, "begins with a UTF-8 byte-order mark; this program reads PC text without one");
    if (part_file && input.doubled_carriage_returns())
        note(diagnostics, file, "lines end in CR CR LF; this program reads CR LF line ends");
}

// Tells writer the section of part.  A part file that does not exist leaves no
// trace, as a questionnaire may have fewer parts; one that cannot be opened
// or read is noted, leaves the report incomplete, and the writer is told
// what was lost of it.
std::optional<FatalError> report_part(ReportState& state, TextInput& input, ReportWriter& writer, Output& diagnostics,
                                      int part)
{
    const char* name = part_file_name(part);
    int fd = open_by_name(name);
    if (fd < 0) {
        int open_error = errno;
        if (open_error != ENOENT) {
            note(diagnostics, name, std::strerror(open_error));
            state.incomplete = true;
            writer.part_lost(PartLoss{part, open_error, 0});
        }
        return std::nullopt;
    }
    input.attach(fd);
    note_file_faults(input, name, true, diagnostics);
    auto failure = report_part_file(state, input, writer, part, name);
    if (input.error() != 0) {
        note(diagnostics, name, std::strerror(input.error()));
        state.incomplete = true;
    }
    input.close();
    return failure;
}

}

bool has_two_group_switch(int argc, const char* const argv[])
{
    for (int i = 1; i < argc; ++i)
        if (holds_two_group_switch(argv[i]))
            return true;
    return false;
}

void read_command_line(ReportState& state, int argc, const char* const argv[], const CommandLine& line,
                       Output& diagnostics)
{
    state.two_groups = has_two_group_switch(argc, argv);
    note_arguments(diagnostics, argc, argv, line, "ignoring ", "", lacks_two_group_switch);
    note_arguments(diagnostics, argc, argv, line, "taking ", " for /2 alone", holds_two_group_switch);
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

namespace {

// Counts the members, in two-group mode by the group letters of MENUS,
// giving beginning what it learns on the way.
std::optional<FatalError> count_members(ReportState& state, TextInput& input, ReportBeginning& beginning,
                                        Output& diagnostics)
{
    state.tally.clear();
    if (state.two_groups) {
        int fd = open_by_name("MENUS");
        if (fd < 0)
            return open_failure("MENUS", errno);
        input.attach(fd);
        note_file_faults(input, "MENUS", false, diagnostics);
        auto failure = read_group_letters(state, input);
        input.close();
        if (failure)
            return failure;
        beginning.known_letters = 2;
        beginning.group_letters[0] = state.group_letter1;
        beginning.group_letters[1] = state.group_letter2;
    }

    int fd = open_by_name("MEMBERS");
    if (fd < 0)
        return open_failure("MEMBERS", errno);
    input.attach(fd);
    note_file_faults(input, "MEMBERS", false, diagnostics);
    std::uint64_t active_callers = tally_members(input, state.two_groups, state.group_letter1, state.tally);
    int read_error = input.error();
    input.close();
    if (read_error != 0)
        return read_failure("MEMBERS", read_error);

    // A heading of 1969 would look like a report; where time_t is too short
    // for the date, time() fails with EOVERFLOW instead.
    errno = 0;
    std::time_t now = std::time(nullptr);
    if (now == static_cast<std::time_t>(-1))
        return clock_failure(errno != 0 ? errno : EOVERFLOW);
    beginning.heading = ReportHeading{local_time(now), active_callers};
    return std::nullopt;
}

}

std::optional<FatalError> run_report(ReportState& state, TextInput& input, ReportWriter& writer, Output& diagnostics)
{
    ReportBeginning beginning;
    beginning.two_groups = state.two_groups;
    auto failure = count_members(state, input, beginning, diagnostics);
    writer.report_begins(beginning);
    for (int part = 1; !failure && part <= part_count; ++part)
        failure = report_part(state, input, writer, diagnostics, part);
    writer.report_ends(failure);
    return failure;
}
