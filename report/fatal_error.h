#pragma once

#include "output.h"

#include <string_view>

inline constexpr std::string_view talvork_name = "TALVORK";

// A failure that stops the report.  The report so far stays; the error
// report is written after it.
struct FatalError {
    const char* text;  // the class text of a file error, else the whole message
    const char* file;  // the file concerned, or nullptr
    int code;
    int status;          // the service's operating-system error number, 0 for none
    int host_error;      // errno behind it, 0 for none
    const char* reason;  // in plain words, where there is no host_error
};

// What went wrong in plain words: the host's error text where it gave an
// error number, else the reason.
const char* reason_of(const FatalError& error);

// Every class of error that the error report names.  The JSON Schema of the
// --json document lists their texts in the same order, and a test holds the
// two lists equal.
enum class ErrorClass {
    operation,
    file_not_found,
    protected_file,
    data_format,
    unknown_device,
    file_system,
    math_overflow,
    system_clock,
};
inline constexpr int error_class_count = static_cast<int>(ErrorClass::system_clock) + 1;
const char* error_class_text(ErrorClass error_class);

// The service numbers operating-system errors its own way.
int service_error_number(int host_error);
const char* class_text(int service_number);

FatalError open_failure(const char* file, int host_error);
FatalError read_failure(const char* file, int host_error);
FatalError end_of_file_failure(const char* file, const char* reason);
FatalError overflow_failure();
FatalError clock_failure(int host_error);

inline void write_as_is(Output& out, std::string_view text)
{
    out.write(text);
}

// Writes the error report, each text of it through write_text: as it is,
// or escaped for the output form.
void write_fatal_error(Output& out, const FatalError& error,
                       void (*write_text)(Output&, std::string_view) = write_as_is);

// The error report's diagnostics line as a note, "TALVORK: FILE: reason",
// for an operator whose report goes to a file.
void note_fatal_error(Output& diagnostics, const FatalError& error);
