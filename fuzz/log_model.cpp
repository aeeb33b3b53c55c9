/*
 * Works out, from a log held in memory, the text an export or a listing of it must give, by the
 * plainest route. Both walks move one cursor forward over the log: a line whose leading number is
 * 9 opens a record of ten lines, and the lines after it must be read or skipped strictly in order.
 * The notes on the log's start come first in errors, then a message for each record without a
 * caller number.
 */
#include "log_model.h"

#include "first_read_model.h"

#include <algorithm>
#include <cstddef>

namespace {

constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";

class PlainLog {
public:
    // The cut at 1Ah comes first, so the end of log_ is the end of the log for every later search.
    explicit PlainLog(std::string_view log) : log_(log.substr(0, log.find('\x1a')))
    {
        if (log_.starts_with(byte_order_mark))
            at_ = byte_order_mark.size();
    }

    bool exhausted() const { return at_ == log_.size(); }
    std::uint64_t line_number() const { return lines_ended_ + 1; }

    // The text stays in the log, which outlives the reading: no line is
    // copied.
    std::string_view read()
    {
        std::size_t end = std::min(log_.find('\n', at_), log_.size());
        std::string_view line(log_.data() + at_, end - at_);
        // Without an LF after it, a CR at the end of the log stays in the text.
        if (end < log_.size() && line.ends_with('\r'))
            line.remove_suffix(1);
        line = line.substr(0, std::min(line.find('\0'), std::size_t{79}));
        // The cursor goes to the line's end, not the end of the kept text, so the rest of a long
        // line is not taken for the next one.
        at_ = end;
        skip_line_end();
        return line;
    }

    void skip_line()
    {
        at_ = std::min(log_.find('\n', at_), log_.size());
        skip_line_end();
    }

    // What matched before the first mismatch stays skipped: with "From: ", the line "Frank 5" is
    // then read as "ank 5".
    void skip_prefix(std::string_view prefix)
    {
        for (char expected : prefix) {
            if (expected == ' ') {
                at_ = std::min(log_.find_first_not_of(" \t\v\f\r", at_), log_.size());
            } else if (at_ < log_.size() && log_[at_] == expected) {
                ++at_;
            } else {
                return;
            }
        }
    }

private:
    void skip_line_end()
    {
        if (at_ < log_.size()) {
            ++at_;
            ++lines_ended_;
        }
    }

    std::string_view log_;
    std::size_t at_ = 0;
    std::uint64_t lines_ended_ = 0;
};

// Blanks and tabs, one sign, digits summed in 32 bits, the low 16 bits as a
// signed number.
std::int16_t plain_leading_number(std::string_view text)
{
    std::size_t at = text.find_first_not_of(" \t");
    // Empty text, or blanks alone, counts as 0.
    if (at == std::string_view::npos)
        return 0;
    bool negative = text[at] == '-';
    if (text[at] == '+' || text[at] == '-')
        ++at;
    std::uint32_t sum = 0;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at)
        sum = sum * 10 + static_cast<std::uint32_t>(text[at] - '0');
    // Larger numbers wrap, so 65545 gives 9 and passes for a marker.
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(negative ? 0 - sum : sum));
}

// "ANN LEE 12" gives 12. Text without a blank, or with one at its end, gives 0, which stands for
// no number.
std::int16_t plain_caller_number(std::string_view text)
{
    std::size_t blank = text.rfind(' ');
    return blank == std::string_view::npos ? std::int16_t{0} : plain_leading_number(text.substr(blank + 1));
}

// Without a blank, rfind() gives npos and the whole text is kept.
std::string before_last_blank(std::string_view text)
{
    return std::string(text.substr(0, text.rfind(' ')));
}

std::string left_out_message(std::string_view program, std::uint64_t line)
{
    return std::string(program) + ": realname:" + std::to_string(line) + ": record without a caller number left out\n";
}

std::string start_notes(std::string_view program, std::string_view log_text, std::size_t first_read)
{
    PlainFirstRead shown = plain_first_read(log_text, first_read);
    std::string subject = std::string(program) + ": realname: ";
    std::string notes;
    if (shown.byte_order_mark)
        notes += subject + "begins with a UTF-8 byte-order mark; this program skips it\n";
    if (shown.utf16)
        notes += subject + "looks like UTF-16 text; this program reads 8-bit PC text\n";
    else if (shown.lone_carriage_returns)
        notes += subject + "lines end in CR without LF; this program reads LF line ends\n";
    return notes;
}

}

std::string list_line_cut_step_by_step(std::int16_t caller, std::string (&details)[4])
{
    // Width cannot pass below 0: with all details cut to nothing, even "#-32768 ///" has only 11
    // characters. Four details of 30 characters with caller 5 make 126; at width 19 they make 82,
    // at 18 they fit with 78.
    for (std::size_t width = 79;; --width) {
        std::string line =
            "#" + std::to_string(caller) + " " + details[0] + "/" + details[1] + "/" + details[2] + "/" + details[3];
        if (line.size() < 80)
            return line + "\r\n";
        for (std::string& detail : details)
            if (detail.size() > width)
                detail.resize(width);
    }
}

PlainRun plain_export(std::string_view log_text, std::size_t first_read)
{
    PlainLog log(log_text);
    PlainRun run;
    run.errors = start_notes("ncexport", log_text, first_read);
    while (!log.exhausted()) {
        // Taken before the read, which moves on to the next line.
        std::uint64_t marker_line = log.line_number();
        if (plain_leading_number(log.read()) != 9)
            continue;
        log.skip_prefix("From: ");
        std::string_view from = log.read();
        std::int16_t caller = plain_caller_number(from);
        if (caller == 0) {
            run.errors += left_out_message("ncexport", marker_line);
            // Only two lines are used up, so the search for a marker resumes at the record's third
            // line.
            continue;
        }
        log.skip_line();
        log.skip_prefix("Date: ");
        std::string_view date = log.read();
        log.skip_prefix("Subject: New Caller/");
        std::string_view subject = log.read();
        log.skip_line();
        run.output += before_last_blank(from) + "\t" + std::to_string(caller) + "\t" + before_last_blank(date);
        // Past the end of the log read() gives empty text, so a record cut short is still written,
        // with empty fields.
        for (int detail = 0; detail < 4; ++detail) {
            run.output += '\t';
            run.output += log.read();
        }
        run.output += '\t';
        run.output += subject;
        run.output += "\tNEW\r\n";
    }
    return run;
}

PlainRun plain_list(std::string_view log_text, std::size_t first_read)
{
    PlainLog log(log_text);
    PlainRun run;
    run.errors = start_notes("nclist", log_text, first_read);
    while (!log.exhausted()) {
        std::uint64_t marker_line = log.line_number();
        if (plain_leading_number(log.read()) != 9)
            continue;
        // The prefix stays in the text here: "From: 12" gives caller 12, where plain_export()
        // skips the only blank and gets 0.
        std::string_view from = log.read();
        for (int skipped = 2; skipped <= 5; ++skipped)
            log.skip_line();
        std::string details[4];
        for (std::string& detail : details)
            detail = std::string(log.read());
        // Tested after all ten lines are read, so a record left out is passed over whole, unlike
        // in plain_export().
        std::int16_t caller = plain_caller_number(from);
        if (caller == 0)
            run.errors += left_out_message("nclist", marker_line);
        else
            run.output += list_line_cut_step_by_step(caller, details);
    }
    return run;
}
