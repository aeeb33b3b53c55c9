#include "json_export.h"

#include "json_text.h"

void write_json_caller(Output& out, const CallerRecord& record)
{
    out.write("{\"name\": ");
    write_json_string(out, {record.from.text, record.name_length});
    out.write(", \"caller\": ");
    write_number(out, record.caller, 0);
    out.write(", \"date\": ");
    write_json_string(out, {record.date.text, record.date_length});
    out.write(", \"details\": [");
    for (std::size_t i = 0; i < 4; ++i) {
        if (i > 0)
            out.write(", ");
        write_json_string(out, record.details[i].view());
    }
    out.write("], \"subject\": ");
    write_json_string(out, record.subject.view());
    out.write(", \"status\": \"NEW\"}\r\n");
}
