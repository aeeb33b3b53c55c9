/*
 * Turns an errno value into the service's own error number, class text and code, and writes the
 * outcome out. The failure functions pack these into a FatalError, which write_fatal_error prints
 * as the error report and note_fatal_error as a note. A failure carries either a host_error or a
 * reason in words, and reason_of picks between them.
 */
#include "fatal_error.h"

#include "note.h"

#include <cerrno>
#include <cstring>

// Several errno values share one number, so the errno cannot be recovered from it; FatalError
// keeps host_error beside it for the host's own text.
int service_error_number(int host_error)
{
    switch (host_error) {
    case ENOENT:
        return 2;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
        return 3;
    case EMFILE:
    case ENFILE:
        return 4;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
        return 5;
    case ENXIO:
    case ENODEV:
        return 15;
    default:
        // An errno not listed above, such as EIO, becomes 31, which class_text puts in the file
        // system class.
        return 31;
    }
}

const char* error_class_text(ErrorClass error_class)
{
    switch (error_class) {
    case ErrorClass::operation:
        return "Operation";
    case ErrorClass::file_not_found:
        return "File not found";
    case ErrorClass::protected_file:
        return "Protected file";
    case ErrorClass::data_format:
        return "Data format";
    case ErrorClass::unknown_device:
        return "Unknown device";
    case ErrorClass::file_system:
        return "File system";
    case ErrorClass::math_overflow:
        return "REAL math overflow ";
    case ErrorClass::system_clock:
        return "System clock error";
    }
    // No other value is made.
    return "File system";
}

const char* class_text(int service_number)
{
    switch (service_number) {
    case 1:
        return error_class_text(ErrorClass::operation);
    case 2:
    case 3:
        return error_class_text(ErrorClass::file_not_found);
    case 5:
        return error_class_text(ErrorClass::protected_file);
    case 11:
    case 13:
        return error_class_text(ErrorClass::data_format);
    case 15:
        return error_class_text(ErrorClass::unknown_device);
    default:
        return error_class_text(ErrorClass::file_system);
    }
}

FatalError open_failure(const char* file, int host_error)
{
    int number = service_error_number(host_error);
    // A missing file gives ENOENT, hence number 2, the text "File not found", code 1032 and status
    // 2.
    return {class_text(number), file, 1030 + number, number, host_error, nullptr};
}

// Whatever the host says, a failed read is a fault of the file system.
FatalError read_failure(const char* file, int host_error)
{
    int number = service_error_number(host_error);
    // EACCES gives number 5 and code 1105, yet the text stays "File system", where class_text(5)
    // would say "Protected file".
    return {error_class_text(ErrorClass::file_system), file, 1100 + number, number, host_error, nullptr};
}

FatalError end_of_file_failure(const char* file, const char* reason)
{
    // Status 0 keeps the Status field out of the error report, and host_error 0 makes reason_of
    // return the reason given here.
    return {class_text(1), file, 1103, 0, 0, reason};
}

FatalError overflow_failure()
{
    return {error_class_text(ErrorClass::math_overflow), nullptr, 2101, 0, 0, "percentage above 32767"};
}

const char* reason_of(const FatalError& error)
{
    // A later strerror call may overwrite the text returned here, so use it before making another.
    return error.host_error != 0 ? std::strerror(error.host_error) : error.reason;
}

// The clock is read as a file would be, and fails as a read does.
FatalError clock_failure(int host_error)
{
    int number = service_error_number(host_error);
    return {error_class_text(ErrorClass::system_clock), nullptr, 1100 + number, number, host_error, nullptr};
}

namespace {

// "TALVORK", the file where there is one and the host's error text where
// there is one, each after ": ".
void write_diagnosis(Output& out, const FatalError& error, void (*write_text)(Output&, std::string_view))
{
    // The reason of a failure without host_error is not written here; note_fatal_error gives it.
    out.write(talvork_name);
    if (error.file != nullptr) {
        out.write(": ");
        write_text(out, error.file);
    }
    if (error.host_error != 0) {
        out.write(": ");
        write_text(out, std::strerror(error.host_error));
    }
}

}

void write_fatal_error(Output& out, const FatalError& error, void (*write_text)(Output&, std::string_view))
{
    static const char hex_digits[] = "0123456789ABCDEF";
    // Ends whatever line the report stopped in, or leaves an empty line where it stopped at a
    // line's start.
    end_line(out);
    out.write("? Error: ");
    write_text(out, error.text);
    if (error.file != nullptr) {
        out.write(" error in file ");
        write_text(out, error.file);
    }
    end_line(out);
    out.write("  Error Code");
    write_number(out, error.code, 5);
    if (error.status != 0) {
        out.write(", Status  ");
        // Four hexadecimal digits, highest first: status 31 prints as 001F.
        for (int shift = 12; shift >= 0; shift -= 4)
            out.put(hex_digits[(error.status >> shift) & 0xF]);
    }
    end_line(out);
    out.write("  ");
    write_diagnosis(out, error, write_text);
    end_line(out);
}

void note_fatal_error(Output& diagnostics, const FatalError& error)
{
    const char* reason = reason_of(error);
    if (error.file != nullptr)
        note(diagnostics, talvork_name, error.file, reason);
    else
        note(diagnostics, talvork_name, reason);
}
