// Every output form from one input: TALVORK's text report, JSON document
// and HTML page, and ncexport's tab-separated lines, CSV and JSON Lines.
// Each form is read back as its reader reads it, and what it says must be
// what the text report, or the tab-separated lines, say.
//
// Input: byte 0 chooses the mode (bit 0 set: two groups), a factor for the
// counts (bits 1 and 2) and a part file whose reads fail (bits 3 to 5, the
// part 1 to 5, or none) after none, a third, two thirds or all of its bytes
// (bits 6 and 7), bytes 1 and 2 are the group letters; the rest
// is MEMBERS, realname and MULTIPLE.1 to MULTIPLE.5 in turn, each but the
// last ended by the bytes FE FE.  A part file the input does not reach is
// missing.  The forms care for what a line holds, not for how a file is
// read, so the input is taken as it is, without the other targets' escape
// for long runs of a byte.
//
// The reader, the files and the outputs are made once; a run refills them.

#include "form_checks.h"
#include "memory_file.h"
#include "report_beginning.h"

#include "code_page_437.h"
#include "csv_export.h"
#include "driver.h"
#include "export_log.h"
#include "html_writer.h"
#include "json_export.h"
#include "json_writer.h"
#include "member_tally.h"
#include "output.h"
#include "part_printer.h"
#include "text_export.h"
#include "text_input.h"
#include "text_writer.h"

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <unistd.h>

namespace {

constexpr std::string_view file_end = "\xFE\xFE";

// A memory file filled anew for every run.
class ReusedFile {
public:
    ReusedFile() : fd_(memory_file()) { }

    int fd() const { return fd_; }

    void fill(std::string_view bytes)
    {
        check(pwrite(fd_, bytes.data(), bytes.size(), 0) == static_cast<ssize_t>(bytes.size())
                  && ftruncate(fd_, static_cast<off_t>(bytes.size())) == 0,
              "cannot fill a memory file");
        rewind();
    }

    void rewind() { check(lseek(fd_, 0, SEEK_SET) == 0, "cannot rewind a memory file"); }

    // A descriptor of its own at the start, for a reader that closes it.
    int opened()
    {
        rewind();
        int fd = dup(fd_);
        check(fd >= 0, "cannot duplicate a memory file");
        return fd;
    }

    // What was written from the start up to where the file stands.
    std::string_view contents_so_far()
    {
        off_t size = lseek(fd_, 0, SEEK_CUR);
        check(size >= 0, "cannot size a memory file");
        text_.resize(static_cast<std::size_t>(size));
        check(pread(fd_, text_.data(), text_.size(), 0) == size, "cannot read a memory file");
        return text_;
    }

private:
    int fd_;
    std::string text_;
};

// An output form's Output on a memory file of its own.  A run writes from
// the start and reads up to where it stopped, so the file is never cut.
struct CaughtOutput {
    ReusedFile file;
    Output out{file.fd()};

    void empty() { file.rewind(); }

    std::string_view contents()
    {
        check(out.flush() == 0, "cannot write a memory file");
        return file.contents_so_far();
    }
};

// Tells the three report writers all that the driver and the part printer
// tell one.
class EveryReportForm : public ReportWriter {
public:
    EveryReportForm(ReportWriter& text, ReportWriter& json, ReportWriter& html) : writers_{&text, &json, &html} { }

    void report_begins(const ReportBeginning& beginning) override
    {
        for (ReportWriter* writer : writers_)
            writer->report_begins(beginning);
    }
    void part_begins(std::string_view file) override
    {
        for (ReportWriter* writer : writers_)
            writer->part_begins(file);
    }
    void question_begins(std::int64_t slot, int slots) override
    {
        for (ReportWriter* writer : writers_)
            writer->question_begins(slot, slots);
    }
    void text_line(std::string_view line) override
    {
        for (ReportWriter* writer : writers_)
            writer->text_line(line);
    }
    void answer_line(const AnswerLine& answer, const AnswerNumbers& numbers) override
    {
        for (ReportWriter* writer : writers_)
            writer->answer_line(answer, numbers);
    }
    void question_ends(bool closed_by_end_line) override
    {
        for (ReportWriter* writer : writers_)
            writer->question_ends(closed_by_end_line);
    }
    void part_ends() override
    {
        for (ReportWriter* writer : writers_)
            writer->part_ends();
    }
    void part_lost(const PartLoss& loss) override
    {
        for (ReportWriter* writer : writers_)
            writer->part_lost(loss);
    }
    void report_ends(const std::optional<FatalError>& failure) override
    {
        for (ReportWriter* writer : writers_)
            writer->report_ends(failure);
    }

private:
    ReportWriter* writers_[3];
};

// A few kilobytes of MEMBERS give counts of two or three digits.  Each
// cell of the tally may be multiplied, to reach the wide counts of a large
// membership; the percentages stay as they were.
constexpr std::int64_t scales[] = {1, 1000, 1'000'000'000, 1'000'000'000'000'000};

void scale_tally(AnswerTally& tally, std::int64_t scale)
{
    for (int group = 1; group <= 2; ++group)
        for (int part = 1; part <= part_count; ++part)
            for (int slot = 1; slot <= slot_count; ++slot)
                for (int cell = 1; cell <= respondents_cell; ++cell)
                    tally.add(group, part, slot, cell, tally.count(group, part, slot, cell) * (scale - 1));
}

ReportState state;
TextInput input;
ReusedFile members_file, log_file, part_files[part_count];
CaughtOutput text_report, json_report, html_report;
CaughtOutput export_lines, export_csv, export_json, export_notes;

template <const ExportForm& form>
void export_to(CaughtOutput& output, std::string& notes)
{
    output.empty();
    export_notes.empty();
    log_file.rewind();
    check(export_log<form>(log_file.fd(), output.out, export_notes.out) == 0, "ncexport: the log could not be read");
    notes = export_notes.contents();
}

void run_export(std::string_view log)
{
    log_file.fill(log);
    static std::string text_notes, csv_notes, json_notes;
    export_to<text_export>(export_lines, text_notes);
    export_to<csv_export>(export_csv, csv_notes);
    export_to<json_export>(export_json, json_notes);
    check(csv_notes == text_notes && json_notes == text_notes, "ncexport: the forms leave out different records");
    check_export_forms(export_lines.contents(), export_csv.contents(), export_json.contents());
}

void run_report(std::string_view members, std::int64_t scale, const std::string_view (&parts)[part_count],
                int part_files_given, FailedPart* failed)
{
    // A writer is good for one report, as in the program; it is small.
    TextReportWriter text(text_report.out);
    JsonReportWriter json(json_report.out);
    HtmlReportWriter html(html_report.out);
    for (CaughtOutput* output : {&text_report, &json_report, &html_report})
        output->empty();

    // Counting MEMBERS took a third of a run, and most mutations leave it
    // as it was; the tally of the last one counted is kept.
    static std::string counted_members;
    static bool counted_two_groups;
    static char counted_letter1;
    static std::int64_t counted_scale;
    static AnswerTally counted_tally;
    static std::uint64_t active;
    if (members != counted_members || state.two_groups != counted_two_groups || state.group_letter1 != counted_letter1
        || scale != counted_scale) {
        counted_tally.clear();
        members_file.fill(members);
        input.attach(members_file.opened());
        active = tally_members(input, state.two_groups, state.group_letter1, counted_tally);
        check(input.error() == 0, "MEMBERS: a read failed");
        input.close();
        if (scale > 1)
            scale_tally(counted_tally, scale);
        counted_members = members;
        counted_two_groups = state.two_groups;
        counted_letter1 = state.group_letter1;
        counted_scale = scale;
    }
    // The part printer adds folded slots into the tally.
    state.tally = counted_tally;
    state.field = LineField{};

    EveryReportForm forms(text, json, html);
    forms.report_begins(report_beginning(state, ReportHeading{prepared_at(1994, 4, 2, 19, 22, 7), active}));
    std::optional<FatalError> failure;
    for (int part = 1; !failure && part <= part_files_given; ++part) {
        const char* name = part_file_name(part);
        if (failed != nullptr && failed->part == part) {
            FailingRead file(failed->read_before);
            input.attach(file.descriptor());
            failure = report_part_file(state, input, forms, part, name);
            failed->met = input.error() != 0;
            check(input.error() == 0 || input.error() == EAGAIN, "MULTIPLE.n: a read failed otherwise");
            input.close();
            continue;
        }
        ReusedFile& file = part_files[part - 1];
        file.fill(parts[part - 1]);
        input.attach(file.opened());
        failure = report_part_file(state, input, forms, part, name);
        check(input.error() == 0, "MULTIPLE.n: a read failed");
        input.close();
    }
    forms.report_ends(failure);
    char letters[2] = {state.group_letter1, state.group_letter2};
    check_report_forms(text_report.contents(), json_report.contents(), html_report.contents(), state.two_groups,
                       letters, failed);
}

}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 3)
        return 0;
    state.two_groups = (data[0] & 1) != 0;
    state.group_letter1 = static_cast<char>(data[1]);
    state.group_letter2 = static_cast<char>(data[2]);
    std::int64_t scale = scales[data[0] >> 1 & 3];

    // MEMBERS, realname, then the part files.
    std::string_view files[2 + part_count];
    std::string_view rest(reinterpret_cast<const char*>(data + 3), size - 3);
    int given = 0;
    while (given < 2 + part_count) {
        std::size_t end = std::min(rest.find(file_end), rest.size());
        files[given++] = rest.substr(0, end);
        if (end == rest.size())
            break;
        rest.remove_prefix(end + file_end.size());
    }

    std::string_view parts[part_count];
    std::copy(files + 2, files + 2 + part_count, parts);
    int parts_given = std::max(given - 2, 0);
    FailedPart failed{data[0] >> 3 & 7, {}, false};
    bool fails = failed.part >= 1 && failed.part <= parts_given;
    if (fails) {
        // The bytes before the failure fit in the pipe that gives them.
        std::string_view bytes = parts[failed.part - 1];
        failed.read_before = bytes.substr(0, std::min<std::size_t>(bytes.size() * (data[0] >> 6) / 3, 65536));
    }
    run_report(files[0], scale, parts, parts_given, fails ? &failed : nullptr);
    run_export(files[1]);
    return 0;
}
