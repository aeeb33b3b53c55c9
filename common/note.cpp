#include "note.h"

void begin_note(Output& diagnostics, std::string_view program)
{
    diagnostics.write(program);
    diagnostics.write(": ");
}

void end_note(Output& diagnostics)
{
    diagnostics.put('\n');
    diagnostics.flush();
}

void note(Output& diagnostics, std::string_view program, std::string_view subject, std::string_view reason)
{
    begin_note(diagnostics, program);
    diagnostics.write(subject);
    diagnostics.write(": ");
    diagnostics.write(reason);
    end_note(diagnostics);
}

void note(Output& diagnostics, std::string_view program, std::string_view reason)
{
    begin_note(diagnostics, program);
    diagnostics.write(reason);
    end_note(diagnostics);
}
