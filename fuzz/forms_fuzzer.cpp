// Every output form from one input: TALVORK's text report, JSON document
// and HTML page, and ncexport's tab-separated lines, CSV and JSON Lines.
// Each form is read back as its reader reads it, and what it says must be
// what the text report, or the tab-separated lines, say.
//
// Input: byte 0 chooses the mode (bit 0 set: two groups), bytes 1 and 2
// are the group letters; the rest is MEMBERS, realname and MULTIPLE.1 to
// MULTIPLE.5 in turn, each but the last ended by the bytes FE FE.  A part
// file the input does not reach is missing.
//
// The reader, the files and the outputs are made once; a run refills them.

#include "form_checks.h"
#include "fuzz_input.h"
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
#include <charconv>
#include <cstdio>
#include <ctime>
#include <unistd.h>

using namespace std::literals;

namespace {

constexpr std::string_view file_end = "\xFE\xFE";

// A memory file filled anew for every run.
class ReusedFile {
public:
    ReusedFile() : fd_(memory_file()) { }

    int fd() const { return fd_; }

    void fill(std::string_view bytes)
    {
        check(ftruncate(fd_, 0) == 0 && pwrite(fd_, bytes.data(), bytes.size(), 0) == static_cast<ssize_t>(bytes.size()),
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

    std::string_view contents()
    {
        off_t size = lseek(fd_, 0, SEEK_END);
        check(size >= 0, "cannot size a memory file");
        text_.resize(static_cast<std::size_t>(size));
        check(pread(fd_, text_.data(), text_.size(), 0) == size, "cannot read a memory file");
        return text_;
    }

private:
    int fd_;
    std::string text_;
};

// An output form's Output on a memory file of its own.
struct CaughtOutput {
    ReusedFile file;
    Output out{file.fd()};

    void empty() { file.fill({}); }

    std::string_view contents()
    {
        check(out.flush() == 0, "cannot write a memory file");
        return file.contents();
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
    void answer_line(std::string_view line, const AnswerNumbers& numbers) override
    {
        for (ReportWriter* writer : writers_)
            writer->answer_line(line, numbers);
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
    void report_ends(const std::optional<FatalError>& failure) override
    {
        for (ReportWriter* writer : writers_)
            writer->report_ends(failure);
    }

private:
    ReportWriter* writers_[3];
};

ReportState state;
TextInput input;
ReusedFile members_file, log_file, part_files[part_count];
CaughtOutput text_report, json_report, html_report;
CaughtOutput export_lines, export_csv, export_json, export_notes;

std::string utf8_text(std::string_view bytes)
{
    std::string text;
    for (char byte : bytes)
        text += utf8_of(byte);
    return text;
}

std::string decimal(std::int64_t value)
{
    return std::to_string(value);
}

// value printed in width columns, blanks on the left, as printf's %*lld.
std::string in_columns(std::int64_t value, int width)
{
    char text[32];
    std::snprintf(text, sizeof text, "%*lld", width, static_cast<long long>(value));
    return text;
}

const Json& member(const Json& object, std::string_view key, Json::Kind kind)
{
    check(object.kind == Json::object, "JSON: an object expected");
    const Json* value = object.member(key);
    check(value != nullptr, "JSON: a key is missing");
    check(value->kind == kind, "JSON: a value of the wrong kind");
    return *value;
}

std::int64_t integer(const Json& number)
{
    check(number.kind == Json::number, "JSON: a number expected");
    std::int64_t value = 0;
    auto [end, error] = std::from_chars(number.text.data(), number.text.data() + number.text.size(), value);
    check(error == std::errc{} && end == number.text.data() + number.text.size(), "JSON: a count that is no integer");
    return value;
}

// The answer numbers of one answer line as the JSON document has them: a
// percentage of no respondents is null there.
struct ReportedAnswer {
    std::int64_t counts[2];
    std::int64_t percents[2];
    bool has_percent[2];
};

// The lines of the text report, in order, against the document: the
// heading, each part's title, each question's lines and the blank line
// after an end line, then the error report.  The answers' numbers are
// gathered on the way for the page.
void check_text_against_json(std::string_view text, const Json& document, std::vector<ReportedAnswer>& answers)
{
    static std::vector<std::string_view> lines;
    check(split_lines(text, "\r\n", lines), "text report: a line without CR LF");
    std::size_t next = 0;
    auto line = [&]() -> std::string_view {
        check(next < lines.size(), "text report: fewer lines than the JSON document says");
        return lines[next++];
    };

    check(document.keys == std::vector<std::string>{"prepared", "active_callers", "groups", "parts", "error"},
          "JSON: the document's keys");
    const Json& prepared = document.items[0];
    check(prepared.kind == Json::string && prepared.text.size() == 19, "JSON: prepared");
    const std::string& time = prepared.text;
    check(line() == "TALVORK report prepared " + time.substr(5, 2) + "-" + time.substr(8, 2) + "-" + time.substr(2, 2)
              + " at " + time.substr(11),
          "text report and JSON: the time prepared");
    check(line() == decimal(integer(member(document, "active_callers", Json::number))) + " active callers",
          "text report and JSON: the active callers");
    check(line().empty(), "text report: the heading's blank line");

    const Json& groups = member(document, "groups", Json::array);
    int group_count = state.two_groups ? 2 : 1;
    char letters[2] = {state.group_letter1, state.group_letter2};
    check(groups.items.size() == (state.two_groups ? 2u : 0u), "JSON: the groups");
    for (std::size_t group = 0; group < groups.items.size(); ++group)
        check(groups.items[group].kind == Json::string && groups.items[group].text == utf8_of(letters[group]),
              "JSON: a group letter");

    for (const Json& part : member(document, "parts", Json::array).items) {
        check(part.keys == std::vector<std::string>{"file", "questions"}, "JSON: a part's keys");
        check(line().empty() && line() == "*** " + member(part, "file", Json::string).text + " ***" && line().empty(),
              "text report and JSON: a part's title");
        for (const Json& question : member(part, "questions", Json::array).items) {
            check(question.keys == std::vector<std::string>{"slot", "slots", "lines", "end_line"},
                  "JSON: a question's keys");
            integer(question.items[0]);
            integer(question.items[1]);
            for (const Json& report_line : member(question, "lines", Json::array).items) {
                std::string shown = utf8_text(line());
                if (report_line.keys == std::vector<std::string>{"text"}) {
                    check(shown == member(report_line, "text", Json::string).text, "text report and JSON: a text line");
                    continue;
                }
                check(report_line.keys == std::vector<std::string>{"answer", "text", "counts", "percents"},
                      "JSON: an answer line's keys");
                const std::string& letter = member(report_line, "answer", Json::string).text;
                check(letter.size() == 1 && letter[0] >= 'A' && letter[0] <= 'Y', "JSON: an answer's letter");
                const Json& counts = member(report_line, "counts", Json::array);
                const Json& percents = member(report_line, "percents", Json::array);
                check(counts.items.size() == static_cast<std::size_t>(group_count)
                          && percents.items.size() == static_cast<std::size_t>(group_count),
                      "JSON: a count and a percentage for each group");
                ReportedAnswer answer{};
                std::string expected;
                for (int group = 0; group < group_count; ++group) {
                    answer.counts[group] = integer(counts.items[static_cast<std::size_t>(group)]);
                    const Json& percent = percents.items[static_cast<std::size_t>(group)];
                    answer.has_percent[group] = percent.kind != Json::null;
                    answer.percents[group] = answer.has_percent[group] ? integer(percent) : 0;
                    check(answer.counts[group] >= 0 && answer.percents[group] >= 0 && answer.percents[group] <= 32767,
                          "JSON: a count or percentage out of range");
                    // The layout of the report: a count in four columns, then
                    // the percentage in three with its sign, or the group's
                    // letter, a slash and the percentage in two or three.
                    expected += in_columns(answer.counts[group], 4);
                    if (!state.two_groups) {
                        expected += answer.has_percent[group] ? " " + in_columns(answer.percents[group], 3) + "%" : "    %";
                    } else {
                        expected += utf8_of(letters[group]);
                        expected += "/";
                        expected += answer.percents[group] <= 99 ? in_columns(answer.percents[group], 2) + "% "
                                                                 : in_columns(answer.percents[group], 3) + "%";
                    }
                }
                // The answer line itself, cut to 70 columns, or 59 in the
                // two-group report.
                std::size_t width = state.two_groups ? 59 : 70;
                expected += "   " + letter + ". ";
                expected += first_characters(member(report_line, "text", Json::string).text, width - 6);
                check(shown == expected, "text report and JSON: an answer line");
                answers.push_back(answer);
            }
            if (member(question, "end_line", Json::boolean).text == "true")
                check(line().empty(), "text report: the blank line after an end line");
        }
    }

    const Json& error = document.items[4];
    if (error.kind == Json::null) {
        check(next == lines.size(), "text report: more lines than the JSON document says");
    } else {
        check(error.keys == std::vector<std::string>{"class", "file", "code", "status", "reason"},
              "JSON: the error's keys");
        check(line().empty(), "text report: the error report's blank line");
        check(line().starts_with("? Error: " + member(error, "class", Json::string).text), "text report and JSON: the error");
        check(line().starts_with("  Error Code" + in_columns(integer(member(error, "code", Json::number)), 5)),
              "text report and JSON: the error code");
        check(line().starts_with("  TALVORK") && next == lines.size(), "text report: the error report's end");
    }
}

void check_report_forms()
{
    Json document;
    check(JsonReader::read(json_report.contents(), document), "JSON: the document does not parse");
    check(document.kind == Json::object, "JSON: the document is no object");
    static std::vector<ReportedAnswer> answers;
    answers.clear();
    check_text_against_json(text_report.contents(), document, answers);

    static std::vector<HtmlNumber> numbers;
    std::string_view page = html_report.contents();
    check(HtmlReader::read(page, numbers), "HTML: the page's elements do not balance");
    int groups = state.two_groups ? 2 : 1;
    check(numbers.size() == answers.size() * static_cast<std::size_t>(3 * groups), "HTML: the number of answer cells");
    std::size_t at = 0;
    for (const ReportedAnswer& answer : answers) {
        for (int group = 0; group < groups; ++group) {
            check(numbers[at].kind == "count" && numbers[at].text == decimal(answer.counts[group]), "HTML: a count");
            ++at;
            // Blank where the text report leaves it blank.
            std::string percent = state.two_groups || answer.has_percent[group] ? decimal(answer.percents[group]) + "%" : "";
            check(numbers[at].kind == "percent" && numbers[at].text == percent, "HTML: a percentage");
            ++at;
        }
        for (int group = 0; group < groups; ++group) {
            std::string style = "width: " + decimal(std::min<std::int64_t>(answer.percents[group], 100)) + "%";
            check(numbers[at].kind == "bar" && numbers[at].text == style, "HTML: a bar");
            ++at;
        }
    }
    bool has_error = document.items[4].kind != Json::null;
    check((page.find("<pre class=\"error\">") != std::string_view::npos) == has_error, "HTML: the error report");
}

bool is_formula_start(std::string_view field)
{
    for (std::string_view start : {"="sv, "+"sv, "-"sv, "@"sv, "\t"sv, utf8_of('\r')})
        if (field.starts_with(start))
            return true;
    return false;
}

// The fields of a CSV row or a JSON line, joined by tabs, must be the
// tab-separated line in UTF-8.  The CSV may set an apostrophe before a
// text field that starts as a formula does, so that a spreadsheet takes it
// for text; the tab-separated line has the field as it is.
void check_fields(const std::vector<std::string>& fields, std::string_view line, bool csv)
{
    check(fields.size() == 9, "CSV or JSON Lines: not nine fields");
    std::size_t at = 0;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        std::string_view field = fields[i];
        if (csv && i != 1 && i != 8 && field.starts_with('\'') && is_formula_start(line.substr(at))
            && is_formula_start(field.substr(1)))
            field.remove_prefix(1);
        check(line.substr(at, field.size()) == field, "CSV or JSON Lines: a field that the tab-separated line lacks");
        at += field.size();
        if (i + 1 < fields.size()) {
            check(line.substr(at, 1) == "\t", "CSV or JSON Lines: a field longer than in the tab-separated line");
            ++at;
        }
    }
    check(at == line.size(), "CSV or JSON Lines: fields missing from the tab-separated line");
}

void check_export_forms()
{
    static std::vector<std::string_view> lines, json_lines;
    check(split_lines(export_lines.contents(), "\r\n", lines), "tab-separated: a line without CR LF");

    static std::vector<std::vector<std::string>> rows;
    check(read_csv(export_csv.contents(), rows), "CSV: does not parse");
    check(!rows.empty()
              && rows[0] == std::vector<std::string>{"name", "caller", "date", "detail1", "detail2", "detail3",
                                                     "detail4", "subject", "status"},
          "CSV: the header row");
    check(rows.size() == lines.size() + 1, "CSV: not a row for every tab-separated line");

    check(split_lines(export_json.contents(), "\r\n", json_lines), "JSON Lines: a line without CR LF");
    check(json_lines.size() == lines.size(), "JSON Lines: not a line for every tab-separated line");

    static std::vector<std::string> fields;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::string line = utf8_text(lines[i]);
        check_fields(rows[i + 1], line, true);

        Json object;
        check(JsonReader::read(json_lines[i], object), "JSON Lines: a line does not parse");
        check(object.keys == std::vector<std::string>{"name", "caller", "date", "details", "subject", "status"},
              "JSON Lines: the keys");
        fields.clear();
        fields.push_back(member(object, "name", Json::string).text);
        fields.push_back(decimal(integer(object.items[1])));
        fields.push_back(member(object, "date", Json::string).text);
        const Json& details = member(object, "details", Json::array);
        check(details.items.size() == 4, "JSON Lines: four details");
        for (const Json& detail : details.items) {
            check(detail.kind == Json::string, "JSON Lines: a detail is no string");
            fields.push_back(detail.text);
        }
        fields.push_back(member(object, "subject", Json::string).text);
        fields.push_back(member(object, "status", Json::string).text);
        check_fields(fields, line, false);
    }
}

template <const ExportForm& form>
std::string_view exported(CaughtOutput& output, std::string& notes)
{
    output.empty();
    export_notes.empty();
    log_file.rewind();
    check(export_log<form>(log_file.fd(), output.out, export_notes.out) == 0, "ncexport: the log could not be read");
    notes = export_notes.contents();
    return output.contents();
}

void run_export(std::string_view log)
{
    log_file.fill(log);
    static std::string text_notes, csv_notes, json_notes;
    exported<text_export>(export_lines, text_notes);
    exported<csv_export>(export_csv, csv_notes);
    exported<json_export>(export_json, json_notes);
    check(csv_notes == text_notes && json_notes == text_notes, "ncexport: the forms leave out different records");
    check_export_forms();
}

void run_report(std::string_view members, const std::string_view (&parts)[part_count], int part_files_given)
{
    // A writer is good for one report, as in the program; it is small.
    TextReportWriter text(text_report.out);
    JsonReportWriter json(json_report.out);
    HtmlReportWriter html(html_report.out);
    for (CaughtOutput* output : {&text_report, &json_report, &html_report})
        output->empty();

    state.tally.clear();
    state.field = LineField{};
    members_file.fill(members);
    input.attach(members_file.opened());
    std::uint64_t active = tally_members(input, state.two_groups, state.group_letter1, state.tally);
    check(input.error() == 0, "MEMBERS: a read failed");
    input.close();

    std::tm prepared{};
    prepared.tm_year = 94;
    prepared.tm_mon = 3;
    prepared.tm_mday = 2;
    prepared.tm_hour = 19;
    prepared.tm_min = 22;
    prepared.tm_sec = 7;
    EveryReportForm forms(text, json, html);
    forms.report_begins(report_beginning(state, ReportHeading{prepared, active}));
    std::optional<FatalError> failure;
    for (int part = 1; !failure && part <= part_files_given; ++part) {
        ReusedFile& file = part_files[part - 1];
        file.fill(parts[part - 1]);
        input.attach(file.opened());
        char name[] = "MULTIPLE.0";
        name[sizeof name - 2] = static_cast<char>('0' + part);
        failure = report_part_file(state, input, forms, part, name);
        check(input.error() == 0, "MULTIPLE.n: a read failed");
        input.close();
    }
    forms.report_ends(failure);
    check_report_forms();
}

}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 3)
        return 0;
    state.two_groups = (data[0] & 1) != 0;
    state.group_letter1 = static_cast<char>(data[1]);
    state.group_letter2 = static_cast<char>(data[2]);

    // MEMBERS, realname, then the part files.
    static std::string files[2 + part_count];
    std::string_view pieces[2 + part_count];
    std::string_view rest(reinterpret_cast<const char*>(data + 3), size - 3);
    int given = 0;
    for (; given < 2 + part_count; ++given) {
        std::size_t end = std::min(rest.find(file_end), rest.size());
        auto* start = reinterpret_cast<const std::uint8_t*>(rest.data());
        pieces[given] = expand_input(start, end, files[given]);
        if (end == rest.size()) {
            ++given;
            break;
        }
        rest.remove_prefix(end + file_end.size());
    }

    std::string_view parts[part_count];
    std::copy(pieces + 2, pieces + 2 + part_count, parts);
    run_report(pieces[0], parts, std::max(given - 2, 0));
    run_export(pieces[1]);
    return 0;
}
