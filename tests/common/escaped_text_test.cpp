// The field writers of the JSON, CSV and HTML forms against plain writers
// that take one byte at a time, as the forms' rules say.

#include "code_page_437.h"
#include "csv_field.h"
#include "escaped_text.h"
#include "html_text.h"
#include "json_text.h"
#include "log_line.h"
#include "printable.h"
#include "written.h"

#include <array>
#include <gtest/gtest.h>
#include <ostream>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace std::literals;

std::string json_by_rules(std::string_view text)
{
    std::string json = "\"";
    for (char byte : text) {
        if (byte == '"')
            json += "\\\"";
        else if (byte == '\\')
            json += "\\\\";
        else if (byte == '\t')
            json += "\\t";
        else
            json += utf8_of(byte);
    }
    return json + "\"";
}

std::string csv_by_rules(std::string_view text)
{
    bool quoted = text.find_first_of(",;\"\t"sv) != std::string_view::npos;
    std::string field = quoted ? "\"" : "";
    // A cell starts at the field's start and after each semicolon or tab.
    bool cell_start = true;
    for (char byte : text) {
        if (cell_start && "=+-@\t\r"sv.find(byte) != std::string_view::npos)
            field += '\'';
        cell_start = byte == ';' || byte == '\t';
        field += byte == '"' ? "\"\""sv : utf8_of(byte);
    }
    return quoted ? field + "\"" : field;
}

std::string html_by_rules(std::string_view text)
{
    std::string html;
    for (char byte : text) {
        if (byte == '&')
            html += "&amp;";
        else if (byte == '<')
            html += "&lt;";
        else if (byte == '>')
            html += "&gt;";
        else if (byte == '"')
            html += "&quot;";
        else
            html += utf8_of(byte);
    }
    return html;
}

struct Form {
    std::string name;
    std::string (*by_rules)(std::string_view text);
    // The fast writer, the characters it may read from the text's start
    // and the room it is given.
    char* (*append)(char* to, std::string_view text);
    std::size_t (*readable)(std::size_t length);
    std::size_t (*room)(std::size_t length);
    BlockBytes (*block_bytes)(const char* block);
    BlockBytes (*block_bytes_one_by_one)(const char* block);
};

void PrintTo(const Form& form, std::ostream* out)
{
    *out << form.name;
}

const Form forms[] = {
    {"Json", json_by_rules, append_json_string, padded_size, json_string_room, block_bytes<json_escapes>,
     block_bytes_one_by_one<json_escapes>},
    {"Csv", csv_by_rules, append_csv_field, [](std::size_t) { return line_copy_size; }, csv_field_room,
     block_bytes<csv_escapes>, block_bytes_one_by_one<csv_escapes>},
    {"Html", html_by_rules, [](char* to, std::string_view text) { return append_escaped<html_escapes>(to, text); },
     [](std::size_t length) { return length; }, [](std::size_t length) { return escaped_room(html_escapes, length); },
     block_bytes<html_escapes>, block_bytes_one_by_one<html_escapes>},
};

// What form's fast writer makes of text.  The text lies in memory of its
// own size, or as far as the writer may read, and the writer writes into
// just its room, both on the heap, where AddressSanitizer sees a read past
// that or a write past the room; a write before the start shows in the
// bytes before it.  What follows the text holds bytes that every form
// escapes.
std::string appended(const Form& form, std::string_view text)
{
    std::vector<char> own(text.begin(), text.end());
    own.resize(form.readable(text.size()), '"');
    constexpr std::size_t before = 16;
    std::vector<char> buffer(before + form.room(text.size()), '\x55');
    char* start = buffer.data() + before;
    char* end = form.append(start, {own.data(), text.size()});
    if (std::string_view(buffer.data(), before) != std::string(before, '\x55'))
        return "(written before its start)";
    if (end < start || end > buffer.data() + buffer.size())
        return "(ended outside its room)";
    return {start, end};
}

// Printable ASCII that no form escapes nor marks, and that starts no
// formula: the field around the byte under test.  They differ from one
// another, so that a run copied from the wrong place shows.
const std::string plain_bytes = [] {
    std::string bytes;
    for (char byte = ' '; byte < '\x7F'; ++byte)
        if ("\"\\&<>,;=+-@"sv.find(byte) == std::string_view::npos)
            bytes += byte;
    return bytes;
}();

std::string plain_field(std::size_t length)
{
    std::string field;
    for (std::size_t at = 0; at < length; ++at)
        field += plain_bytes[at % plain_bytes.size()];
    return field;
}

class FieldWriter : public testing::TestWithParam<Form> { };

// Every byte value at every place of a field of every length a log line
// can have.
TEST_P(FieldWriter, WritesEveryByteAtEveryPlaceAsTheRulesSay)
{
    const Form& form = GetParam();
    EXPECT_EQ(appended(form, ""), form.by_rules(""));
    for (std::size_t length = 1; length <= log_line_limit; ++length) {
        for (std::size_t at = 0; at < length; ++at) {
            std::string text = plain_field(length);
            for (int byte = 0; byte < 256; ++byte) {
                text[at] = static_cast<char>(byte);
                std::string fast = appended(form, text);
                std::string expected = form.by_rules(text);
                if (fast != expected) {
                    ADD_FAILURE() << "byte " << byte << " at " << at << " of " << length << ": " << printable(fast)
                                  << " instead of " << printable(expected);
                    return;
                }
            }
        }
    }
}

// A field of bytes drawn from one of a few mixtures: few bytes to escape,
// half of them, or any byte.
std::string random_field(std::mt19937& random, std::size_t longest)
{
    std::uniform_int_distribution<std::size_t> length(0, longest);
    std::uniform_int_distribution<int> byte(0, 255), plain(0, static_cast<int>(plain_bytes.size()) - 1), percent(0, 99);
    int other_percent = std::array{2, 50, 100}[static_cast<std::size_t>(percent(random) % 3)];
    std::string field(length(random), ' ');
    for (char& character : field)
        character = percent(random) < other_percent ? static_cast<char>(byte(random))
                                                    : plain_bytes[static_cast<std::size_t>(plain(random))];
    return field;
}

TEST_P(FieldWriter, WritesRandomFieldsAsTheRulesSay)
{
    const Form& form = GetParam();
    std::mt19937 random(26);
    for (int field = 0; field < 200'000; ++field) {
        std::string text = random_field(random, log_line_limit);
        std::string fast = appended(form, text);
        std::string expected = form.by_rules(text);
        if (fast != expected) {
            ADD_FAILURE() << printable(text) << ": " << printable(fast) << " instead of " << printable(expected);
            return;
        }
    }
}

// The test of sixteen bytes at once finds what the test of one at a time
// finds: every byte value at every place of a block, and blocks of one
// byte value.
TEST_P(FieldWriter, TestsABlockAsOneByteAtATimeDoes)
{
    const Form& form = GetParam();
    for (int byte = 0; byte < 256; ++byte) {
        for (std::size_t at = 0; at <= escape_block; ++at) {
            std::string block = at < escape_block ? plain_field(escape_block) : std::string(escape_block, ' ');
            if (at < escape_block)
                block[at] = static_cast<char>(byte);
            else
                block.assign(escape_block, static_cast<char>(byte));
            BlockBytes fast = form.block_bytes(block.data());
            BlockBytes one_by_one = form.block_bytes_one_by_one(block.data());
            ASSERT_EQ(fast.escaped, one_by_one.escaped) << printable(block);
            ASSERT_EQ(fast.marked[0], one_by_one.marked[0]) << printable(block);
            ASSERT_EQ(fast.marked[1], one_by_one.marked[1]) << printable(block);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Forms, FieldWriter, testing::ValuesIn(forms),
                         [](const testing::TestParamInfo<Form>& form) { return form.param.name; });

// TALVORK's JSON strings and page text can be longer than a log line; a
// long one is written in pieces.
TEST(LongText, WrittenWholeInPieces)
{
    std::mt19937 random(25);
    constexpr std::size_t lengths[] = {4095, 4096, 4097, 10'000};
    for (std::size_t length : lengths) {
        std::string text(length, ' ');
        for (char& character : text)
            character = static_cast<char>(random() % 256);
        EXPECT_EQ(written([&](Output& out) { write_json_string(out, text); }), json_by_rules(text)) << length;
        EXPECT_EQ(written([&](Output& out) { write_html_text(out, text); }), html_by_rules(text)) << length;
    }
}

}
