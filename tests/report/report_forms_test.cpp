/*
 * Checks the JSON and HTML forms of the report by driving a writer directly, without the program
 * around it. A helper fills a ReportState with a small tally, opens the report with report_begins,
 * lets report_part_file read a part file from memory and tell the writer what it finds, and closes
 * the report with report_ends, which gets the failure if there was one. Writers must be called in
 * that order. The text written is then compared whole with an expected document or searched for
 * pieces of one. Both forms are fed the same tallies and part files, so a number seen in one can
 * be looked up in the other.
 */
#include "html_writer.h"
#include "json_writer.h"
#include "memory_file.h"
#include "part_printer.h"
#include "printable.h"
#include "report_beginning.h"
#include "sample_files.h"
#include "written.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

// Three blocks: a text line to escape and two answers; a folded question
// whose first answer passes 100%; an answer nobody was asked.  Then a
// header at the end of the file.
const std::string part_file = crlf_lines({
    "1",
    "Tom & \"Jerry\" <ask>",
    "   A. Yes, a lot",
    "   B. No",
    "&X",
    "2A",
    "   A. Many",
    "&x",
    "1",
    "   A. Nobody",
    "&X",
    "0",
});

// A fixed time in place of the clock lets whole documents be compared. The 5 minutes and 9 seconds
// show the padding: they must come out as 14:05:09.
const std::tm march_15_1993 = prepared_at(1993, 3, 15, 14, 5, 9);

// Tallies to go with part_file. Slot 1 has 3 A and 1 B from 4 respondents, 75% and 25%. The header
// 2A folds slots 2 and 3: their A counts 2 and 3 make 5, set against the 2 respondents of slot 2,
// hence 250%. Slot 4 has no entry, so its percentage has nothing to divide by. Group 2, when asked
// for, has one A from one respondent in slot 2 and nothing else.
std::unique_ptr<ReportState> sample_state(bool two_groups)
{
    auto state = std::make_unique<ReportState>();
    state->two_groups = two_groups;
    state->group_letter1 = 'M';
    // The byte 0x82 is é in DOS code pages such as 437. It shows whether the writers convert the
    // letter, which M, the same in ASCII and UTF-8, cannot show.
    state->group_letter2 = '\x82';
    AnswerTally& tally = state->tally;
    tally.add(1, 1, 1, 1, 3);
    tally.add(1, 1, 1, 2, 1);
    tally.add(1, 1, 1, respondents_cell, 4);
    tally.add(1, 1, 2, 1, 2);
    tally.add(1, 1, 3, 1, 3);
    // Respondents are entered for slot 2 and not for slot 3, since a folded question takes its
    // percentages from the respondents of its first slot.
    tally.add(1, 1, 2, respondents_cell, 2);
    if (two_groups) {
        tally.add(2, 1, 2, 1, 1);
        tally.add(2, 1, 2, respondents_cell, 1);
    }
    return state;
}

// The heading and part 1 from file, in the form of Writer.
template <typename Writer>
std::string report(ReportState& state, const std::string& file)
{
    auto input = std::make_unique<TextInput>();
    return written([&](Output& out) {
        Writer writer(out);
        writer.report_begins(report_beginning(state, ReportHeading{march_15_1993, 5}));
        input->attach(memory_file(file));
        // Holds a value when something stopped the report, as the overflow does. report_ends then
        // writes it as the report's error; without one the JSON form says null there.
        auto failure = report_part_file(state, *input, writer, 1, "MULTIPLE.1");
        input->close();
        writer.report_ends(failure);
    });
}

// A run that stops before the heading, in state's mode.
template <typename Writer>
std::string failed_before_heading(const FatalError& failure, const ReportState& state = ReportState{})
{
    return written([&](Output& out) {
        Writer writer(out);
        // With no heading, the time and the number of callers are unknown: JSON writes null for
        // both, and the page leaves its header element out.
        writer.report_begins(report_beginning(state, std::nullopt));
        writer.report_ends(failure);
    });
}

// A percentage of 32800 stops the report at its answer line.
const std::string overflow_file = crlf_lines({"1", "Before", "   A. Boom", "After"});

// 328 answers from 1 respondent make 32800%, above the 32767 a percentage may reach. By then the
// line Before has been written; the lines Boom and After must not appear in either form.
std::unique_ptr<ReportState> overflow_state()
{
    auto state = std::make_unique<ReportState>();
    state->tally.add(1, 1, 1, 1, 328);
    state->tally.add(1, 1, 1, respondents_cell, 1);
    return state;
}

// Part 1 cut short by a read that fails inside its fourth line, and part
// 3 lost in its place, as the driver tells a part file that cannot be
// opened.
template <typename Writer>
std::string report_with_losses()
{
    auto state = sample_state(false);
    auto input = std::make_unique<TextInput>();
    return written([&](Output& out) {
        Writer writer(out);
        writer.report_begins(report_beginning(*state, ReportHeading{march_15_1993, 5}));
        // Three whole lines, then 7 characters of a fourth that has no line end when the read
        // fails. Those characters must not turn up as an answer, and the count of lines read stays
        // at 3.
        FailingRead file(crlf_lines({"1", "Before", "   A. Yes, a lot"}) + "   B. N");
        input->attach(file.descriptor());
        // A failed read is no fatal error: report_part_file tells the writer of the loss itself
        // and returns no failure. That is why part 1 is among the lost parts of the expected
        // output although no call here reports it.
        auto failure = report_part_file(*state, *input, writer, 1, "MULTIPLE.1");
        input->close();
        // Gives the part number, the errno value and the lines read. No part has been started for
        // it, and the writer makes the name MULTIPLE.3 from the number.
        writer.part_lost(PartLoss{3, EISDIR, 0});
        writer.report_ends(failure);
    });
}

// The wording for an errno value is up to the C library, so the expected text asks strerror too.
// EAGAIN is the error that the read of FailingRead ends with.
const std::string cut_reason = std::strerror(EAGAIN);
const std::string directory_reason = std::strerror(EISDIR);

// What follows the body tag and its line end, 8 characters together. A page without that tag is
// returned whole, so that a comparison fails and shows what was written instead.
std::string after_body_start(const std::string& page)
{
    std::size_t body = page.find("<body>\r\n");
    return body == std::string::npos ? page : page.substr(body + 8);
}

// One group gives an empty groups list and lists of one count and one percentage. Slot 4, which
// nobody answered, has a null percentage, so it can be told from a true 0%. The slots run 1, then
// 2 and 3 folded, then 4; the last header, 0, therefore stands at slot 5, takes no slots, and has
// no end line because the file stops there.
TEST(JsonReport, OneGroup)
{
    EXPECT_EQ(
        report<JsonReportWriter>(*sample_state(false), part_file),
        "{\"prepared\": \"1993-03-15T14:05:09\", \"active_callers\": 5, \"groups\": [], \"parts\": [\r\n"
        " {\"file\": \"MULTIPLE.1\", \"questions\": [\r\n"
        "  {\"slot\": 1, \"slots\": 1, \"lines\": [\r\n"
        "   {\"text\": \"Tom & \\\"Jerry\\\" <ask>\"},\r\n"
        "   {\"answer\": \"A\", \"text\": \"Yes, a lot\", \"counts\": [3], \"percents\": [75]},\r\n"
        "   {\"answer\": \"B\", \"text\": \"No\", \"counts\": [1], \"percents\": [25]}], \"end_line\": true},\r\n"
        "  {\"slot\": 2, \"slots\": 2, \"lines\": [\r\n"
        "   {\"answer\": \"A\", \"text\": \"Many\", \"counts\": [5], \"percents\": [250]}], \"end_line\": true},\r\n"
        "  {\"slot\": 4, \"slots\": 1, \"lines\": [\r\n"
        "   {\"answer\": \"A\", \"text\": \"Nobody\", \"counts\": [0], \"percents\": [null]}], \"end_line\": true},\r\n"
        "  {\"slot\": 5, \"slots\": 0, \"lines\": [], \"end_line\": false}]}],\r\n"
        " \"lost_parts\": [],\r\n"
        " \"error\": null}\r\n");
}

// With two groups each list holds the value of group 1 and then that of group 2. Group 2 has no
// respondents in slot 1, so its answers there read 0 and null beside the 3 and 75 of group 1.
TEST(JsonReport, TwoGroups)
{
    EXPECT_EQ(
        printable(report<JsonReportWriter>(*sample_state(true), part_file)),
        printable("{\"prepared\": \"1993-03-15T14:05:09\", \"active_callers\": 5, \"groups\": [\"M\", \"é\"], "
                  "\"parts\": [\r\n"
                  " {\"file\": \"MULTIPLE.1\", \"questions\": [\r\n"
                  "  {\"slot\": 1, \"slots\": 1, \"lines\": [\r\n"
                  "   {\"text\": \"Tom & \\\"Jerry\\\" <ask>\"},\r\n"
                  "   {\"answer\": \"A\", \"text\": \"Yes, a lot\", \"counts\": [3, 0], \"percents\": [75, null]},\r\n"
                  "   {\"answer\": \"B\", \"text\": \"No\", \"counts\": [1, 0], \"percents\": [25, null]}], "
                  "\"end_line\": true},\r\n"
                  "  {\"slot\": 2, \"slots\": 2, \"lines\": [\r\n"
                  "   {\"answer\": \"A\", \"text\": \"Many\", \"counts\": [5, 1], \"percents\": [250, 100]}], "
                  "\"end_line\": true},\r\n"
                  "  {\"slot\": 4, \"slots\": 1, \"lines\": [\r\n"
                  "   {\"answer\": \"A\", \"text\": \"Nobody\", \"counts\": [0, 0], \"percents\": [null, null]}], "
                  "\"end_line\": true},\r\n"
                  "  {\"slot\": 5, \"slots\": 0, \"lines\": [], \"end_line\": false}]}],\r\n"
                  " \"lost_parts\": [],\r\n"
                  " \"error\": null}\r\n"));
}

// With no part reported, the parts list opens and closes on one line. Zero callers are written as
// the number 0, unlike the null of a run that never reached its heading.
TEST(JsonReport, NoPartFile)
{
    ReportState state;
    EXPECT_EQ(written([&](Output& out) {
                  JsonReportWriter writer(out);
                  writer.report_begins(report_beginning(state, ReportHeading{march_15_1993, 0}));
                  writer.report_ends(std::nullopt);
              }),
              "{\"prepared\": \"1993-03-15T14:05:09\", \"active_callers\": 0, \"groups\": [], \"parts\": [],\r\n"
              " \"lost_parts\": [],\r\n"
              " \"error\": null}\r\n");
}

// A writer told a second report writes it as it wrote the first, with no
// comma left over from the first one's parts.  Each report folds its own
// tally.
TEST(JsonReport, SecondReportOfOneWriterStandsAlone)
{
    // The reports share this input as well, so each one has to close it before the next attaches a
    // new memory file.
    auto input = std::make_unique<TextInput>();
    auto one_report = [&](JsonReportWriter& writer) {
        auto state = sample_state(false);
        writer.report_begins(report_beginning(*state, ReportHeading{march_15_1993, 5}));
        input->attach(memory_file(part_file));
        auto failure = report_part_file(*state, *input, writer, 1, "MULTIPLE.1");
        input->close();
        writer.report_ends(failure);
    };
    std::string first = written([&](Output& out) {
        JsonReportWriter writer(out);
        one_report(writer);
    });
    std::string both = written([&](Output& out) {
        JsonReportWriter writer(out);
        one_report(writer);
        one_report(writer);
    });
    // Without a part in the first report no comma could be left over, and the comparison below
    // would hold without showing anything.
    ASSERT_NE(first.find("\"parts\": [\r\n {"), std::string::npos) << first;
    EXPECT_EQ(both, first + first);
}

// The overflow comes up at the line Boom, while the lines, the question, the list of questions,
// the part and the list of parts are still open. Each has to be closed for the document to stay
// valid JSON, and end_line is false because no &X was reached. An overflow belongs to no file and
// has no status, so both fields are null.
TEST(JsonReport, FailureClosesWhatIsOpen)
{
    EXPECT_EQ(report<JsonReportWriter>(*overflow_state(), overflow_file),
              "{\"prepared\": \"1993-03-15T14:05:09\", \"active_callers\": 5, \"groups\": [], \"parts\": [\r\n"
              " {\"file\": \"MULTIPLE.1\", \"questions\": [\r\n"
              "  {\"slot\": 1, \"slots\": 1, \"lines\": [\r\n"
              "   {\"text\": \"Before\"}], \"end_line\": false}]}],\r\n"
              " \"lost_parts\": [],\r\n"
              " \"error\": {\"class\": \"REAL math overflow \", \"file\": null, \"code\": 2101, \"status\": null, "
              "\"reason\": \"percentage above 32767\"}}\r\n");
}

// The keys prepared and active_callers stay in the document with null values, so a reader finds
// the same fields after an early failure. ENOENT becomes code 1032 with status 2 and the system's
// reason.
TEST(JsonReport, FailureBeforeTheHeading)
{
    EXPECT_EQ(failed_before_heading<JsonReportWriter>(open_failure("MEMBERS", ENOENT)),
              "{\"prepared\": null, \"active_callers\": null, \"groups\": [], \"parts\": [],\r\n"
              " \"lost_parts\": [],\r\n"
              " \"error\": {\"class\": \"File not found\", \"file\": \"MEMBERS\", \"code\": 1032, \"status\": 2, "
              "\"reason\": \"No such file or directory\"}}\r\n");
    // In two-group mode the letters of MENUS are known before MEMBERS is read.
    std::string document =
        failed_before_heading<JsonReportWriter>(open_failure("MEMBERS", ENOENT), *sample_state(true));
    // Comparing the start is enough here, since the error that follows is the one checked in full
    // above.
    EXPECT_TRUE(document.starts_with(
        "{\"prepared\": null, \"active_callers\": null, \"groups\": [\"M\", \"é\"], \"parts\": [],\r\n"))
        << printable(document);
}

// The losses are listed after the parts, in the order they came; the part
// cut short keeps what was read of it.
TEST(JsonReport, LostPartsListedAfterTheParts)
{
    // The 3 lines read are the header, Before and answer A; the header counts although it is not
    // among the lines shown. The error is null, because a lost part leaves the report incomplete
    // without ending it.
    EXPECT_EQ(report_with_losses<JsonReportWriter>(),
              "{\"prepared\": \"1993-03-15T14:05:09\", \"active_callers\": 5, \"groups\": [], \"parts\": [\r\n"
              " {\"file\": \"MULTIPLE.1\", \"questions\": [\r\n"
              "  {\"slot\": 1, \"slots\": 1, \"lines\": [\r\n"
              "   {\"text\": \"Before\"},\r\n"
              "   {\"answer\": \"A\", \"text\": \"Yes, a lot\", \"counts\": [3], \"percents\": [75]}], "
              "\"end_line\": false}]}],\r\n"
              " \"lost_parts\": [\r\n"
              " {\"part\": 1, \"file\": \"MULTIPLE.1\", \"reason\": \""
                  + cut_reason
                  + "\", \"lines_read\": 3},\r\n"
                    " {\"part\": 3, \"file\": \"MULTIPLE.3\", \"reason\": \""
                  + directory_reason
                  + "\", \"lines_read\": 0}],\r\n"
                    " \"error\": null}\r\n");
}

// The elements of the page from the first that opens with start to the end
// of the last that ends with end: the tables, say, or the header rows.
std::vector<std::string> elements(const std::string& page, const std::string& start, const std::string& end)
{
    std::vector<std::string> found;
    // The search goes on one character after each start and not after its end, so an element that
    // begins inside another is found too. Each runs to the first end after its start, which would
    // cut an element holding another of its own kind at the inner end.
    for (std::size_t at = page.find(start); at != std::string::npos; at = page.find(start, at + 1)) {
        std::size_t stop = page.find(end, at);
        // substr takes a length, so the size of the end is added and the start taken off. Where no
        // end follows, the element is the rest of the page, and a comparison then shows it.
        found.push_back(page.substr(at, stop == std::string::npos ? std::string::npos : stop + end.size() - at));
    }
    return found;
}

// Ampersand, quotation marks and angle brackets mean something in HTML, so the text line must come
// out with entities in their place. The legend that explains the group letters belongs to
// two-group mode; a later test checks that one group has none.
TEST(HtmlReport, TextEscapedAndGroupLettersConverted)
{
    std::string page = report<HtmlReportWriter>(*sample_state(true), part_file);
    EXPECT_NE(page.find("<p class=\"line\" id=\"l1\">Tom &amp; &quot;Jerry&quot; &lt;ask&gt;</p>\r\n"),
              std::string::npos)
        << page;
    EXPECT_NE(page.find("<p class=\"legend\">Groups: <span class=\"group group1\">M</span> "
                        "<span class=\"group group2\">é</span></p>\r\n"),
              std::string::npos)
        << printable(page);
}

// The bar stops at the end of its cell and says so; the percentage stays whole.
TEST(HtmlReport, BarsPastFullWidthCut)
{
    // Slot 2 has both cases in one row. The 250% of group 1 is drawn 100% wide and marked as cut,
    // while the exact 100% of group 2 has the same width and no mark.
    std::string page = report<HtmlReportWriter>(*sample_state(true), part_file);
    EXPECT_NE(page.find("<th scope=\"row\" class=\"letter\">A.</th><td class=\"text\">Many</td>"
                        "<td class=\"count\">5</td><td class=\"percent\">250%</td>"
                        "<td class=\"count\">1</td><td class=\"percent\">100%</td><td class=\"bars\">"
                        "<div class=\"bar group1 cut\" style=\"width: 100%\">"
                        "<span class=\"hidden\">bar cut at 100%</span></div>"
                        "<div class=\"bar group2\" style=\"width: 100%\"></div></td></tr>\r\n"),
              std::string::npos)
        << printable(page);
    EXPECT_NE(page.find("<div class=\"bar group1\" style=\"width: 75%\"></div>"), std::string::npos);
    // The mark is found once in the whole page, so none of the bars at 100% or less has it.
    EXPECT_EQ(elements(page, "cut\"", "</div>").size(), 1u);
}

// With two groups the head has two rows: the cells for letter, text and bars span both, and each
// group's name spans the count and percent columns below it. With one group a single row is
// enough, and its last column is called Bar and not Bars.
TEST(HtmlReport, HeaderRowsOnlyAtEachAnswerTable)
{
    const std::string two_groups =
        "<thead>\r\n"
        "<tr><th scope=\"col\" rowspan=\"2\" class=\"letter\">Answer</th>"
        "<th scope=\"col\" rowspan=\"2\" class=\"text\">Text</th>"
        "<th scope=\"col\" colspan=\"2\" class=\"numbers\"><span class=\"group group1\">Group M</span></th>"
        "<th scope=\"col\" colspan=\"2\" class=\"numbers\"><span class=\"group group2\">Group é</span></th>"
        "<th scope=\"col\" rowspan=\"2\" class=\"bars\">Bars</th></tr>\r\n"
        "<tr><th scope=\"col\" class=\"count\">Count</th><th scope=\"col\" class=\"percent\">Percent</th>"
        "<th scope=\"col\" class=\"count\">Count</th><th scope=\"col\" class=\"percent\">Percent</th></tr>\r\n"
        "</thead>\r\n";
    const std::string one_group =
        "<thead>\r\n"
        "<tr><th scope=\"col\" class=\"letter\">Answer</th><th scope=\"col\" class=\"text\">Text</th>"
        "<th scope=\"col\" class=\"count\">Count</th><th scope=\"col\" class=\"percent\">Percent</th>"
        "<th scope=\"col\" class=\"bars\">Bar</th></tr>\r\n"
        "</thead>\r\n";
    // The head is a reference, so the two strings above have to outlive the cases; they live to
    // the end of the test.
    struct Case {
        bool two_groups;
        const std::string& head;
    } cases[] = {{true, two_groups}, {false, one_group}};
    for (const Case& test : cases) {
        std::string page = report<HtmlReportWriter>(*sample_state(test.two_groups), part_file);
        // Three questions with answers, one without.
        std::vector<std::string> tables = elements(page, "<table", "</table>\r\n");
        ASSERT_EQ(tables.size(), 3u) << printable(page);
        for (const std::string& table : tables) {
            // Comparing with a list of one element checks two things at once: the head is the
            // expected one, and no second head follows further down the table.
            EXPECT_EQ(elements(table, "<thead>", "</thead>\r\n"), std::vector<std::string>{test.head})
                << printable(table);
            // Column headers in the head only, answers in the body only.
            std::string body = table.substr(table.find("</thead>"));
            EXPECT_EQ(body.find("scope=\"col\""), std::string::npos) << printable(table);
            // Rows found by any opening must be the same as rows of class answer, so a row of
            // another kind in the body makes the two lists differ.
            EXPECT_EQ(elements(body, "<tr", "</tr>"), elements(body, "<tr class=\"answer\">", "</tr>"));
        }
        // No empty header cell, and no empty key.
        EXPECT_EQ(page.find("\"></th>"), std::string::npos) << printable(page);
        EXPECT_EQ(page.find("\"></span>"), std::string::npos) << printable(page);
        // A header cell without attributes would lack the scope that says whether it heads a row
        // or a column.
        EXPECT_EQ(page.find("<th>"), std::string::npos) << printable(page);
        // The question at slot 5 has no lines but still gets its element, which stays empty and
        // tells its slot.
        EXPECT_NE(page.find("<div class=\"question\" data-slot=\"5\" data-slots=\"0\">\r\n</div>\r\n"),
                  std::string::npos);
    }
}

// A blank group letter, or a NUL shown as one, leaves the group's header
// cell its name.
TEST(HtmlReport, GroupHeaderNamedWhateverItsLetter)
{
    auto state = sample_state(true);
    // Either letter is shown as a blank. The expected cell is therefore the word Group, the blank
    // that separates it from the letter, and the blank that is the letter: two blanks in a row.
    state->group_letter1 = ' ';
    state->group_letter2 = '\0';
    std::string page = report<HtmlReportWriter>(*state, part_file);
    EXPECT_NE(
        page.find("<th scope=\"col\" colspan=\"2\" class=\"numbers\"><span class=\"group group1\">Group  </span></th>"
                  "<th scope=\"col\" colspan=\"2\" class=\"numbers\"><span class=\"group group2\">Group  </span></th>"),
        std::string::npos)
        << printable(page);
}

// Each table is named by the text lines of its question before it.
TEST(HtmlReport, TablesNamedByTheirQuestion)
{
    const std::string file = crlf_lines({"1", "First", "   A. Yes", "&X", "1", "   A. Unnamed", "&X", "1", "Second",
                                         "More", "   A. Yes", "Then", "   A. No", "&X"});
    std::string page = report<HtmlReportWriter>(*sample_state(false), file);
    // The first closing bracket followed by CR LF ends the table's opening tag, so each element
    // found here is that tag alone.
    std::vector<std::string> tables = elements(page, "<table", ">\r\n");
    ASSERT_EQ(tables.size(), 4u) << page;
    EXPECT_EQ(tables[0], "<table class=\"answers\" aria-labelledby=\"l1\">\r\n");
    EXPECT_EQ(tables[1], "<table class=\"answers\">\r\n");
    EXPECT_EQ(tables[2], "<table class=\"answers\" aria-labelledby=\"l2 l3\">\r\n");
    EXPECT_EQ(tables[3], "<table class=\"answers\" aria-labelledby=\"l2 l3 l4\">\r\n");
    const char* lines[] = {"First", "Second", "More", "Then"};
    for (int n = 1; n <= 4; ++n)
        EXPECT_NE(page.find("<p class=\"line\" id=\"l" + std::to_string(n) + "\">" + lines[n - 1] + "</p>\r\n"),
                  std::string::npos)
            << page;
}

// The charset in the head is the end-to-end test's.
TEST(HtmlReport, BodyHoldsAMainPartWithTheHeading)
{
    // Without a failure or a lost part nothing stands between the last section and the end of
    // main; error reports and loss notices would come in there.
    std::string page = report<HtmlReportWriter>(*sample_state(false), part_file);
    EXPECT_TRUE(after_body_start(page).starts_with("<main>\r\n<h1>TALVORK report</h1>\r\n<header>\r\n")) << page;
    EXPECT_TRUE(page.ends_with("</section>\r\n</main>\r\n</body>\r\n</html>\r\n")) << page;
    // Every line ends CR LF.
    for (std::size_t at = page.find('\n'); at != std::string::npos; at = page.find('\n', at + 1))
        ASSERT_EQ(page[at - 1], '\r') << at;
}

// The page's style is page.css as it stands in the sources, but for its
// comments, which stand on lines of their own, each line ended CR LF.
TEST(HtmlReport, StyleIsThePageCssWithoutItsComments)
{
    std::ifstream file(PAGE_CSS_PATH, std::ios::binary);
    std::string line;
    std::string style;
    bool in_comment = false;
    int comments = 0;
    while (std::getline(file, line)) {
        // getline leaves a CR at the end when the file has CR LF lines. Taking it off makes the
        // test hold for a source file with either kind of line end.
        if (line.ends_with('\r'))
            line.pop_back();
        // The flag is set before the line is added and cleared afterwards, so the lines that open
        // and close a comment are left out along with those between them, even when one line does
        // both.
        if (line.starts_with("/*")) {
            in_comment = true;
            ++comments;
        }
        if (!in_comment)
            style += line + "\r\n";
        if (line.ends_with("*/"))
            in_comment = false;
    }
    // A file that cannot be opened gives no lines at all. Asking for more than one comment and
    // more than 2000 characters makes sure that there was something to leave out and something to
    // keep.
    ASSERT_GT(comments, 1) << PAGE_CSS_PATH;
    ASSERT_GT(style.size(), 2000u) << PAGE_CSS_PATH;
    std::string page = report<HtmlReportWriter>(*sample_state(false), part_file);
    EXPECT_TRUE(page.starts_with("<!DOCTYPE html>\r\n")) << page;
    std::size_t start = page.find("\r\n<style>\r\n");
    std::size_t end = page.find("</style>\r\n</head>\r\n");
    ASSERT_NE(start, std::string::npos) << page;
    ASSERT_NE(end, std::string::npos) << page;
    // Skips the tag with the line ends before and after it, 2 + 7 + 2 characters, so that the
    // piece compared begins at the first line of the style.
    start += 11;
    EXPECT_EQ(page.substr(start, end - start), style);
}

// Nobody answered slot 4: the count is 0, the percent cell is empty, without even the sign, and
// the bar has no width. The JSON form has null in the same place. With a single group there are no
// letters to explain, so the legend is left out.
TEST(HtmlReport, OneGroupPercentageLeftBlank)
{
    std::string page = report<HtmlReportWriter>(*sample_state(false), part_file);
    EXPECT_NE(page.find("<tr class=\"answer\"><th scope=\"row\" class=\"letter\">A.</th><td class=\"text\">Nobody</td>"
                        "<td class=\"count\">0</td><td class=\"percent\"></td><td class=\"bars\">"
                        "<div class=\"bar group1\" style=\"width: 0%\"></div></td></tr>\r\n"),
              std::string::npos)
        << page;
    EXPECT_EQ(page.find("class=\"legend\""), std::string::npos);
}

// The question and the part's section are closed before the error report, which still lies inside
// main. No table is there, since the first answer line is the one that overflows. The error class
// keeps its trailing blank.
TEST(HtmlReport, FailureEndsThePageWithTheErrorReport)
{
    EXPECT_EQ(after_body_start(report<HtmlReportWriter>(*overflow_state(), overflow_file)),
              "<main>\r\n<h1>TALVORK report</h1>\r\n<header>\r\n"
              "<p>Prepared <time datetime=\"1993-03-15T14:05:09\">1993-03-15 at 14:05:09</time></p>\r\n"
              "<p><span class=\"active-callers\">5</span> active callers</p>\r\n"
              "</header>\r\n"
              "<section class=\"part\">\r\n<h2>MULTIPLE.1</h2>\r\n"
              "<div class=\"question\" data-slot=\"1\" data-slots=\"1\">\r\n"
              "<p class=\"line\" id=\"l1\">Before</p>\r\n"
              "</div>\r\n</section>\r\n"
              "<pre class=\"error\">\r\n"
              "? Error: REAL math overflow \r\n"
              "  Error Code 2101\r\n"
              "  TALVORK\r\n"
              "</pre>\r\n</main>\r\n</body>\r\n</html>\r\n");
}

// Without a heading the page still opens and closes whole and has its title. The status is written
// with four digits, 0002, where the JSON form has the number 2.
TEST(HtmlReport, FailureBeforeTheHeading)
{
    std::string page = failed_before_heading<HtmlReportWriter>(open_failure("MEMBERS", ENOENT));
    EXPECT_TRUE(page.starts_with("<!DOCTYPE html>\r\n")) << page;
    EXPECT_EQ(after_body_start(page),
              "<main>\r\n<h1>TALVORK report</h1>\r\n"
              "<pre class=\"error\">\r\n"
              "? Error: File not found error in file MEMBERS\r\n"
              "  Error Code 1032, Status  0002\r\n"
              "  TALVORK: MEMBERS: No such file or directory\r\n"
              "</pre>\r\n</main>\r\n</body>\r\n</html>\r\n");
}

// The part cut short ends with its notice, the part lost has one in its
// place, and the notice that the page is incomplete, with a link to each,
// closes <main>.
TEST(HtmlReport, LostPartsNoticedWhereTheyAreAndAtTheEnd)
{
    std::string page = report_with_losses<HtmlReportWriter>();
    std::string body = after_body_start(page);
    std::size_t part = body.find("<section class=\"part\">");
    ASSERT_NE(part, std::string::npos) << page;
    EXPECT_EQ(body.substr(part),
              "<section class=\"part\">\r\n<h2>MULTIPLE.1</h2>\r\n"
              "<div class=\"question\" data-slot=\"1\" data-slots=\"1\">\r\n"
              "<p class=\"line\" id=\"l1\">Before</p>\r\n"
              "<table class=\"answers\" aria-labelledby=\"l1\">\r\n"
              "<thead>\r\n<tr><th scope=\"col\" class=\"letter\">Answer</th><th scope=\"col\" class=\"text\">Text</th>"
                "<th scope=\"col\" class=\"count\">Count</th><th scope=\"col\" class=\"percent\">Percent</th>"
                "<th scope=\"col\" class=\"bars\">Bar</th></tr>\r\n</thead>\r\n"
                "<tbody>\r\n"
                "<tr class=\"answer\"><th scope=\"row\" class=\"letter\">A.</th><td class=\"text\">Yes, a lot</td>"
                "<td class=\"count\">3</td><td class=\"percent\">75%</td><td class=\"bars\">"
                "<div class=\"bar group1\" style=\"width: 75%\"></div></td></tr>\r\n"
                "</tbody>\r\n</table>\r\n</div>\r\n"
                "<p class=\"lost\" id=\"lost1\"><strong>Part cut short:</strong> MULTIPLE.1 could not be read "
                "past its line 3 ("
              + cut_reason
              + "); the rest of the file is missing from this report.</p>\r\n"
                "</section>\r\n"
                "<section class=\"part\">\r\n<h2>MULTIPLE.3</h2>\r\n"
                "<p class=\"lost\" id=\"lost3\"><strong>Part missing:</strong> MULTIPLE.3 could not be read ("
              + directory_reason
              + "); none of it is in this report.</p>\r\n"
                "</section>\r\n"
                "<section class=\"incomplete\" aria-labelledby=\"incomplete\">\r\n"
                "<h2 id=\"incomplete\">This report is incomplete</h2>\r\n"
                "<p>Part files that exist could not be read whole, and the report lacks what they hold:</p>\r\n"
                "<ul>\r\n"
                "<li><a href=\"#lost1\">MULTIPLE.1</a> could not be read past its line 3 ("
              + cut_reason
              + ")</li>\r\n"
                "<li><a href=\"#lost3\">MULTIPLE.3</a> could not be read ("
              + directory_reason
              + ")</li>\r\n"
                "</ul>\r\n</section>\r\n"
                "</main>\r\n</body>\r\n</html>\r\n");
}

}
