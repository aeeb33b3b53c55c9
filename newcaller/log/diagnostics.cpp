#include "diagnostics.h"

#include "registration_log.h"

#include <cstring>

void report_log_error(Output& diagnostics, std::string_view program,
                      std::string_view action, int error_number)
{
    diagnostics.write(program);
    diagnostics.write(": cannot ");
    diagnostics.write(action);
    diagnostics.write(" ");
    diagnostics.write(log_name);
    diagnostics.write(": ");
    diagnostics.write(std::strerror(error_number));
    diagnostics.put('\n');
}

void report_left_out(Output& diagnostics, std::string_view program, std::uint64_t marker_line)
{
    diagnostics.write(program);
    diagnostics.write(": ");
    diagnostics.write(log_name);
    diagnostics.write(":");
    write_number(diagnostics, static_cast<std::int64_t>(marker_line), 0);
    diagnostics.write(": record without a caller number left out\n");
}
