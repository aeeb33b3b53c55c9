/*
 * Checks the path from a failure to the message the user sees. An errno becomes a service number,
 * the number picks a class text, and write_fatal_error puts both into the full message, which is
 * compared byte for byte. A separate test holds the program's list of error classes to the one in
 * the JSON schema.
 */
#include "fatal_error.h"
#include "form_readers.h"
#include "written.h"

#include <cerrno>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

namespace {

struct ErrorNumberCase {
    int host_error;
    int number;
    const char* class_text;
};

void PrintTo(const ErrorNumberCase& c, std::ostream* os)
{
    *os << "errno " << c.host_error;
}

class ServiceErrorNumber : public testing::TestWithParam<ErrorNumberCase> { };

TEST_P(ServiceErrorNumber, TranslatesTheHostsErrno)
{
    int number = service_error_number(GetParam().host_error);
    EXPECT_EQ(number, GetParam().number);
    EXPECT_STREQ(class_text(number), GetParam().class_text);
}

// Several errno values share a number, and several numbers share a text: ENOENT gives 2 and ELOOP
// gives 3, yet both read "File not found".
INSTANTIATE_TEST_SUITE_P(
    Cases, ServiceErrorNumber,
    testing::Values(ErrorNumberCase{ENOENT, 2, "File not found"}, ErrorNumberCase{ENOTDIR, 3, "File not found"},
                    ErrorNumberCase{ENAMETOOLONG, 3, "File not found"}, ErrorNumberCase{ELOOP, 3, "File not found"},
                    ErrorNumberCase{EMFILE, 4, "File system"}, ErrorNumberCase{ENFILE, 4, "File system"},
                    ErrorNumberCase{EACCES, 5, "Protected file"}, ErrorNumberCase{EPERM, 5, "Protected file"},
                    ErrorNumberCase{EROFS, 5, "Protected file"}, ErrorNumberCase{EISDIR, 5, "Protected file"},
                    ErrorNumberCase{ENXIO, 15, "Unknown device"}, ErrorNumberCase{ENODEV, 15, "Unknown device"},
                    ErrorNumberCase{EIO, 31, "File system"}, ErrorNumberCase{ENOSPC, 31, "File system"}));

// These numbers do not come up in the errno table above, so their texts are checked directly.
TEST(ClassText, CoversTheServicesNumbers)
{
    EXPECT_STREQ(class_text(1), "Operation");
    EXPECT_STREQ(class_text(11), "Data format");
    EXPECT_STREQ(class_text(13), "Data format");
    EXPECT_STREQ(class_text(6), "File system");
    EXPECT_STREQ(class_text(18), "File system");
    EXPECT_STREQ(class_text(19), "File system");
}

// The schema of the JSON document, read by the fuzz targets' strict JSON reader.
Json report_schema()
{
    std::ifstream file(REPORT_SCHEMA_PATH, std::ios::binary);
    // The extra parentheses around the first iterator keep this from being parsed as the
    // declaration of a function.
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    Json schema;
    // A fatal assertion cannot be used in a function that returns a value, so the caller goes on
    // even after a failure here.
    EXPECT_TRUE(JsonReader::read(text, schema)) << REPORT_SCHEMA_PATH;
    return schema;
}

// The schema's error classes are the program's, in the same order: a class
// the program writes and the schema lacks would make a valid document fail.
TEST(ErrorClasses, AreTheSchemasEnum)
{
    Json schema = report_schema();
    const Json* classes = &schema;
    for (const char* key : {"$defs", "error", "properties", "class", "enum"}) {
        classes = classes->member(key);
        // Stops at the first key that is not found, before the next step would go through a null
        // pointer.
        ASSERT_NE(classes, nullptr) << key;
    }
    std::vector<std::string> listed;
    for (const Json& item : classes->items)
        listed.push_back(item.text);
    std::vector<std::string> written;
    written.reserve(error_class_count);
    // Counts on the enumerators running from 0 to error_class_count - 1 without gaps. Comparing
    // whole vectors also catches an extra class on either side.
    for (int n = 0; n < error_class_count; ++n)
        written.push_back(error_class_text(static_cast<ErrorClass>(n)));
    EXPECT_EQ(listed, written);
}

TEST(FatalErrorReport, Forms)
{
    // The status is the service number in four hexadecimal digits: ENOENT is 2 and gives 0002, EIO
    // is 31 and gives 001F. The last line ends in the C library's own wording for the errno, so
    // the expected text depends on that library.
    EXPECT_EQ(written([](Output& out) { write_fatal_error(out, open_failure("MEMBERS", ENOENT)); }),
              "\r\n? Error: File not found error in file MEMBERS\r\n  Error Code 1032, Status  0002\r\n"
              "  TALVORK: MEMBERS: No such file or directory\r\n");
    EXPECT_EQ(written([](Output& out) { write_fatal_error(out, open_failure("MENUS", EISDIR)); }),
              "\r\n? Error: Protected file error in file MENUS\r\n  Error Code 1035, Status  0005\r\n"
              "  TALVORK: MENUS: Is a directory\r\n");
    // Without an errno there is no status and no system message, and the reason passed in does not
    // appear in the text.
    EXPECT_EQ(written([](Output& out) { write_fatal_error(out, end_of_file_failure("MENUS", "no second line")); }),
              "\r\n? Error: Operation error in file MENUS\r\n  Error Code 1103\r\n  TALVORK: MENUS\r\n");
    EXPECT_EQ(written([](Output& out) { write_fatal_error(out, read_failure("MEMBERS", EIO)); }),
              "\r\n? Error: File system error in file MEMBERS\r\n  Error Code 1131, Status  001F\r\n"
              "  TALVORK: MEMBERS: Input/output error\r\n");
    // An overflow belongs to no file: the space before the line end stays, and the last line is
    // the program's name alone.
    EXPECT_EQ(written([](Output& out) { write_fatal_error(out, overflow_failure()); }),
              "\r\n? Error: REAL math overflow \r\n  Error Code 2101\r\n  TALVORK\r\n");
}

}
