#include "csv_export.h"

#include "csv_field.h"

void write_csv_header(Output& out)
{
    out.write("name,caller,date,detail1,detail2,detail3,detail4,subject,status\r\n");
}

// The longest row: seven text fields of a log line each, a caller number of
// up to six characters, eight commas, NEW and the line end.
constexpr std::size_t csv_row_room = 7 * csv_field_room(log_line_limit) + 6 + 8 + 3 + 2;
static_assert(csv_row_room <= Output::capacity, "an Output can reserve a row's room");

void write_csv_caller(Output& out, const CallerRecord& record)
{
    char* to = out.reserve(csv_row_room);
    to = append_csv_field(to, {record.from.text, record.name_length});
    *to++ = ',';
    to = append_decimal(to, record.caller);
    *to++ = ',';
    to = append_csv_field(to, {record.date.text, record.date_length});
    for (const Line& detail : record.details) {
        *to++ = ',';
        to = append_csv_field(to, detail.view());
    }
    *to++ = ',';
    to = append_csv_field(to, record.subject.view());
    out.commit(append_as_is(to, ",NEW\r\n"));
}
