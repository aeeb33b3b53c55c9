#include "csv_export.h"

#include "csv_field.h"

void write_csv_header(Output& out)
{
    out.write("name,caller,date,detail1,detail2,detail3,detail4,subject,status\r\n");
}

void write_csv_caller(Output& out, const CallerRecord& record)
{
    write_csv_field(out, {record.from.text, record.name_length});
    out.put(',');
    write_number(out, record.caller, 0);
    out.put(',');
    write_csv_field(out, {record.date.text, record.date_length});
    for (const Line& detail : record.details) {
        out.put(',');
        write_csv_field(out, detail.view());
    }
    out.put(',');
    write_csv_field(out, record.subject.view());
    out.write(",NEW\r\n");
}
