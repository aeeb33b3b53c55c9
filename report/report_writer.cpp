/*
 * Names the part files and writes dates and times as zero-padded fields.
 */
#include "report_writer.h"

const char* part_file_name(int part)
{
    static const char* const names[] = {"MULTIPLE.1", "MULTIPLE.2", "MULTIPLE.3", "MULTIPLE.4", "MULTIPLE.5"};
    // part counts from 1 and must be 1 to 5 to stay inside names.
    return names[part - 1];
}

void write_prepared_time(Output& out, const std::tm& prepared, std::string_view between_date_and_time)
{
    // tm counts years from 1900 and months from 0, so 124 and 0 give 2024-01.
    write_number(out, prepared.tm_year + 1900, 4, '0');
    out.put('-');
    write_number(out, prepared.tm_mon + 1, 2, '0');
    out.put('-');
    write_number(out, prepared.tm_mday, 2, '0');
    out.write(between_date_and_time);
    write_time_of_day(out, prepared);
}

void write_time_of_day(Output& out, const std::tm& now)
{
    write_number(out, now.tm_hour, 2, '0');
    out.put(':');
    write_number(out, now.tm_min, 2, '0');
    out.put(':');
    write_number(out, now.tm_sec, 2, '0');
}
