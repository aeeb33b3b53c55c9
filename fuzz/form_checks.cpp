/*
 * Checks that the forms of one output agree: a report's text, JSON and HTML, and an export's
 * tab-separated lines, CSV and JSON Lines. The report's text is walked in step with the JSON
 * document, and the answer numbers gathered on the way are then held against the page, so the HTML
 * is judged by way of the JSON. For an export, each tab-separated line is turned into UTF-8 and
 * matched field by field with its CSV row and its JSON line. Later steps index and dereference
 * what an earlier check() has established, so the order of the checks matters. The working vectors
 * are static and shared by successive calls.
 */
#include "form_checks.h"

#include "form_readers.h"

#include "code_page_437.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <string>
#include <vector>

using namespace std::literals;

namespace {

// Each byte is converted by itself, with no regard to its neighbours. check_fields() relies on the
// tabs between fields still being tabs afterwards.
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
    // The width is only a minimum: 12345 in 4 columns keeps its five digits. A 64-bit value takes
    // at most 20 characters and the widths asked for here are 5 or less, so 32 bytes hold every
    // result.
    char text[32];
    std::snprintf(text, sizeof text, "%*lld", width, static_cast<long long>(value));
    return text;
}

// Finds key in object and insists on the kind of its value, so that the callers can go straight to
// its text or items. Nothing is converted: a number or boolean is still the text that the reader
// stored.
const Json& member(const Json& object, std::string_view key, Json::Kind kind)
{
    check(object.kind == Json::object, "JSON: an object expected");
    const Json* value = object.member(key);
    check(value != nullptr, "JSON: a key is missing");
    check(value->kind == kind, "JSON: a value of the wrong kind");
    return *value;
}

// The whole text has to be used up: "12.5" and "1e3" stop at the point and the e and fail, and so
// does a value that 64 bits cannot hold.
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
    // A report of one group uses the first entry of each array, and the second stays zero.
    std::int64_t counts[2];
    std::int64_t percents[2];
    bool has_percent[2];
};

// The lines of the text report, in order, against the document: the
// heading, each part's title, each question's lines and the blank line
// after an end line, then the error report.  The answers' numbers are
// gathered on the way for the page.
void check_text_against_json(std::string_view text, const Json& document, bool two_groups, const char (&letters)[2],
                             std::vector<ReportedAnswer>& answers)
{
    static std::vector<std::string_view> lines;
    check(split_lines(text, "\r\n", lines), "text report: a line without CR LF");
    std::size_t next = 0;
    // Each call uses up a line, so the order of the calls below is the order of the report. A
    // report that is too short fails here, one that is too long at the final comparison of next
    // with lines.size().
    auto line = [&]() -> std::string_view {
        check(next < lines.size(), "text report: fewer lines than the JSON document says");
        return lines[next++];
    };

    // The comparison covers the order of the keys too, which is why items[0] can be taken as
    // "prepared" here and items[4] as "error" further down.
    check(document.keys == std::vector<std::string>{"prepared", "active_callers", "groups", "parts", "error"},
          "JSON: the document's keys");
    const Json& prepared = document.items[0];
    check(prepared.kind == Json::string && prepared.text.size() == 19, "JSON: prepared");
    const std::string& time = prepared.text;
    // Of the 19 characters, those at 5 and 6, 8 and 9, and 2 and 3 make the date in this order,
    // and those from 11 on the time. The first two and the ones at 4, 7 and 10 are not compared.
    // The size check above keeps every substr() in range.
    check(line()
              == "TALVORK report prepared " + time.substr(5, 2) + "-" + time.substr(8, 2) + "-" + time.substr(2, 2)
                  + " at " + time.substr(11),
          "text report and JSON: the time prepared");
    check(line() == decimal(integer(member(document, "active_callers", Json::number))) + " active callers",
          "text report and JSON: the active callers");
    check(line().empty(), "text report: the heading's blank line");

    const Json& groups = member(document, "groups", Json::array);
    // A report that is not split still has one column of numbers, so this is 1 while the "groups"
    // array is empty.
    int group_count = two_groups ? 2 : 1;
    check(groups.items.size() == (two_groups ? 2u : 0u), "JSON: the groups");
    for (std::size_t group = 0; group < groups.items.size(); ++group)
        check(groups.items[group].kind == Json::string && groups.items[group].text == utf8_of(letters[group]),
              "JSON: a group letter");

    for (const Json& part : member(document, "parts", Json::array).items) {
        check(part.keys == std::vector<std::string>{"file", "questions"}, "JSON: a part's keys");
        // Takes three lines, blank, title and blank; && keeps the calls in that order.
        check(line().empty() && line() == "*** " + member(part, "file", Json::string).text + " ***" && line().empty(),
              "text report and JSON: a part's title");
        for (const Json& question : member(part, "questions", Json::array).items) {
            check(question.keys == std::vector<std::string>{"slot", "slots", "lines", "end_line"},
                  "JSON: a question's keys");
            // The text report has nothing to compare these two with, so they need only be
            // integers.
            integer(question.items[0]);
            integer(question.items[1]);
            for (const Json& report_line : member(question, "lines", Json::array).items) {
                std::string shown = utf8_text(line());
                // The keys tell the two sorts of line apart: "text" alone is a line compared
                // whole, and anything else must be an answer line.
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
                // Both arrays are indexed up to group_count below, so their sizes are settled
                // first.
                check(counts.items.size() == static_cast<std::size_t>(group_count)
                          && percents.items.size() == static_cast<std::size_t>(group_count),
                      "JSON: a count and a percentage for each group");
                ReportedAnswer answer{};
                std::string expected;
                for (int group = 0; group < group_count; ++group) {
                    answer.counts[group] = integer(counts.items[static_cast<std::size_t>(group)]);
                    const Json& percent = percents.items[static_cast<std::size_t>(group)];
                    // A null percentage is kept as 0 with has_percent false: the one-group layout
                    // and the page leave it blank, while the two-group layout prints the 0.
                    answer.has_percent[group] = percent.kind != Json::null;
                    answer.percents[group] = answer.has_percent[group] ? integer(percent) : 0;
                    check(answer.counts[group] >= 0 && answer.percents[group] >= 0 && answer.percents[group] <= 32767,
                          "JSON: a count or percentage out of range");
                    // The layout of the report: a count in four columns, then
                    // the percentage in three with its sign, or the group's
                    // letter, a slash and the percentage in two or three.
                    expected += in_columns(answer.counts[group], 4);
                    // A count of 12 and 48 percent give "  12  48%". Without a percentage it is "
                    // 12    %", the same nine columns.
                    if (!two_groups) {
                        expected +=
                            answer.has_percent[group] ? " " + in_columns(answer.percents[group], 3) + "%" : "    %";
                    } else {
                        expected += utf8_of(letters[group]);
                        expected += "/";
                        // For a count of 7 in group X, 5 percent gives "   7X/ 5% " and 100
                        // percent "   7X/100%": the blank after the sign keeps both at ten
                        // columns.
                        expected += answer.percents[group] <= 99 ? in_columns(answer.percents[group], 2) + "% "
                                                                 : in_columns(answer.percents[group], 3) + "%";
                    }
                }
                // The answer line itself, cut to 70 columns, or 59 in the
                // two-group report.
                std::size_t width = two_groups ? 59 : 70;
                expected += "   " + letter + ". ";
                // The three blanks, the letter, the full stop and the blank take 6 columns, which
                // leaves 64 for the text, or 53 with two groups. After the 9 or 20 columns of
                // numbers the line then ends at column 79 at most, as long as the numbers keep to
                // their columns.
                expected += first_characters(member(report_line, "text", Json::string).text, width - 6);
                check(shown == expected, "text report and JSON: an answer line");
                // Kept in the order of the report, the order in which the page has to list its
                // answers.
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
        // starts_with() leaves the rest of each line open: of the error's values only the class
        // and the code are compared.
        check(line().starts_with("? Error: " + member(error, "class", Json::string).text),
              "text report and JSON: the error");
        check(line().starts_with("  Error Code" + in_columns(integer(member(error, "code", Json::number)), 5)),
              "text report and JSON: the error code");
        // line() runs before the comparison, so next already counts this last line.
        check(line().starts_with("  TALVORK") && next == lines.size(), "text report: the error report's end");
    }
}

}

// The text has to be checked before the page, since that pass fills the answers that the page is
// compared with.
void check_report_forms(std::string_view text, std::string_view json, std::string_view html, bool two_groups,
                        const char (&group_letters)[2])
{
    Json document;
    check(JsonReader::read(json, document), "JSON: the document does not parse");
    check(document.kind == Json::object, "JSON: the document is no object");
    static std::vector<ReportedAnswer> answers;
    // The vector outlives the call, and answers left from the last report would spoil the count of
    // cells.
    answers.clear();
    check_text_against_json(text, document, two_groups, group_letters, answers);

    static std::vector<HtmlNumber> numbers;
    std::string_view page = html;
    check(HtmlReader::read(page, numbers), "HTML: the page's elements do not balance");
    int groups = two_groups ? 2 : 1;
    // Each answer has a count, a percentage and a bar for each group. With two groups they come as
    // count, percent, count, percent, bar, bar. Settling the number here keeps numbers[at] in
    // range below.
    check(numbers.size() == answers.size() * static_cast<std::size_t>(3 * groups), "HTML: the number of answer cells");
    std::size_t at = 0;
    for (const ReportedAnswer& answer : answers) {
        for (int group = 0; group < groups; ++group) {
            check(numbers[at].kind == "count" && numbers[at].text == decimal(answer.counts[group]), "HTML: a count");
            ++at;
            // Blank where the text report leaves it blank.
            std::string percent = two_groups || answer.has_percent[group] ? decimal(answer.percents[group]) + "%" : "";
            check(numbers[at].kind == "percent" && numbers[at].text == percent, "HTML: a percentage");
            ++at;
        }
        for (int group = 0; group < groups; ++group) {
            // A percentage may exceed 100 but a bar may not: 150 has the cell "150%" and the style
            // "width: 100%". A null percentage has a bar of width 0.
            std::string style = "width: " + decimal(std::min<std::int64_t>(answer.percents[group], 100)) + "%";
            check(numbers[at].kind == "bar" && numbers[at].text == style, "HTML: a bar");
            ++at;
        }
    }
    bool has_error = document.items[4].kind != Json::null;
    check((page.find("<pre class=\"error\">") != std::string_view::npos) == has_error, "HTML: the error report");
}

namespace {

// The CR is looked for as utf8_of() writes it, because the texts compared here are in UTF-8
// already. An empty field starts no formula.
bool is_formula_start(std::string_view field)
{
    for (std::string_view start : {"="sv, "+"sv, "-"sv, "@"sv, "\t"sv, utf8_of('\r')})
        if (field.starts_with(start))
            return true;
    return false;
}

// The length of the tab-separated line, from its start, that a CSV or JSON
// Lines field stands for, or npos where it stands for none.  The CSV sets an
// apostrophe where a spreadsheet could start a cell that is a formula: at a
// text field's start, and after a semicolon or a tab, where a spreadsheet
// that splits at those alone starts a cell; the tab-separated line has the
// text as it is.
std::size_t field_length(std::string_view field, std::string_view line, bool guarded)
{
    // i runs over the field and at over the line, and they drift apart by one with each
    // apostrophe. With guarded set, the field "'=1;'+2" stands for "=1;+2": 7 bytes of the field
    // against 5 of the line, and 5 is returned. An empty field gives 0.
    std::size_t i = 0, at = 0;
    bool cell_start = guarded;
    while (i < field.size()) {
        // The line decides whether an apostrophe is due, and i++ steps over it. A missing one
        // fails here; one that is not due fails in the next comparison, unless the line has an
        // apostrophe there itself.
        if (cell_start && is_formula_start(line.substr(at)) && field[i++] != '\'')
            return std::string_view::npos;
        // The field can end right after its apostrophe, so i is tested again before it is used.
        if (i == field.size() || at == line.size() || field[i] != line[at])
            return std::string_view::npos;
        cell_start = guarded && (line[at] == ';' || line[at] == '\t');
        ++i;
        ++at;
    }
    return at;
}

// The fields of a CSV row or a JSON line, joined by tabs, must be the
// tab-separated line in UTF-8.
void check_fields(const std::vector<std::string>& fields, std::string_view line, bool csv)
{
    check(fields.size() == 9, "CSV or JSON Lines: not nine fields");
    std::size_t at = 0;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        // The caller and the status, fields 1 and 8, are expected without an apostrophe, and so is
        // every field of JSON Lines. The length counts bytes of the line, not of the field, so at
        // stays right after a guarded field.
        std::size_t length = field_length(fields[i], line.substr(at), csv && i != 1 && i != 8);
        check(length != std::string_view::npos, "CSV or JSON Lines: a field that the tab-separated line lacks");
        at += length;
        if (i + 1 < fields.size()) {
            // at is never beyond the end of the line, so substr() cannot throw; at the very end it
            // is empty and the check fails.
            check(line.substr(at, 1) == "\t", "CSV or JSON Lines: a field longer than in the tab-separated line");
            ++at;
        }
    }
    check(at == line.size(), "CSV or JSON Lines: fields missing from the tab-separated line");
}

// A spreadsheet that splits at semicolons or tabs alone starts a cell after
// each, even inside quotes: none may start as a formula does.
void check_cell_starts(std::string_view csv)
{
    // This searches the raw CSV, not the parsed rows, so quotes and row ends get no special
    // treatment. A separator as the last byte leaves an empty rest, which passes.
    for (std::size_t at = csv.find_first_of(";\t"); at != std::string_view::npos; at = csv.find_first_of(";\t", at + 1))
        check(!is_formula_start(csv.substr(at + 1)), "CSV: a formula after a semicolon or a tab");
}

}

void check_export_forms(std::string_view lines_text, std::string_view csv, std::string_view json_lines_text)
{
    static std::vector<std::string_view> lines, json_lines;
    check(split_lines(lines_text, "\r\n", lines), "tab-separated: a line without CR LF");

    static std::vector<std::vector<std::string>> rows;
    check(read_csv(csv, rows), "CSV: does not parse");
    check_cell_starts(csv);
    // The test for no rows has to come first, as rows[0] would not exist.
    check(!rows.empty()
              && rows[0]
                  == std::vector<std::string>{"name", "caller", "date", "detail1", "detail2", "detail3", "detail4",
                                              "subject", "status"},
          "CSV: the header row");
    // The header is the extra row, so line i belongs to row i + 1 below.
    check(rows.size() == lines.size() + 1, "CSV: not a row for every tab-separated line");

    check(split_lines(json_lines_text, "\r\n", json_lines), "JSON Lines: a line without CR LF");
    check(json_lines.size() == lines.size(), "JSON Lines: not a line for every tab-separated line");

    static std::vector<std::string> fields;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::string line = utf8_text(lines[i]);
        check_fields(rows[i + 1], line, true);

        Json object;
        check(JsonReader::read(json_lines[i], object), "JSON Lines: a line does not parse");
        // The fixed order of the keys makes items[1] the caller.
        check(object.keys == std::vector<std::string>{"name", "caller", "date", "details", "subject", "status"},
              "JSON Lines: the keys");
        fields.clear();
        fields.push_back(member(object, "name", Json::string).text);
        // The number is read and printed again, so the line must have it in plain decimal, without
        // leading zeros or blanks.
        fields.push_back(decimal(integer(object.items[1])));
        fields.push_back(member(object, "date", Json::string).text);
        // The four details are laid out flat between the three fields before them and the two
        // after, which makes the nine that check_fields() asks for.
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
