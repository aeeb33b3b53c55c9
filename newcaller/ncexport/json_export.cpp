#include "json_export.h"

#include "json_text.h"

// The longest line: seven strings of a log line each, a caller number of up
// to six characters, and the keys and punctuation around them, which take
// 85 characters of the 128 left for them.
constexpr std::size_t json_line_room = 7 * json_string_room(log_line_limit) + 6 + 128;
static_assert(json_line_room <= Output::capacity, "an Output can reserve a line's room");

void write_json_caller(Output& out, const CallerRecord& record)
{
    char* to = out.reserve(json_line_room);
    to = append_as_is(to, "{\"name\": ");
    to = append_json_string(to, {record.from.text, record.name_length});
    to = append_as_is(to, ", \"caller\": ");
    to = append_decimal(to, record.caller);
    to = append_as_is(to, ", \"date\": ");
    to = append_json_string(to, {record.date.text, record.date_length});
    to = append_as_is(to, ", \"details\": [");
    for (std::size_t i = 0; i < 4; ++i) {
        if (i > 0)
            to = append_as_is(to, ", ");
        to = append_json_string(to, record.details[i].view());
    }
    to = append_as_is(to, "], \"subject\": ");
    to = append_json_string(to, record.subject.view());
    out.commit(append_as_is(to, ", \"status\": \"NEW\"}\r\n"));
}
