#include "csv_field.h"

void write_csv_field(Output& out, std::string_view text)
{
    char* to = out.reserve(csv_field_room(text.size()));
    out.commit(append_csv_field(to, text));
}
