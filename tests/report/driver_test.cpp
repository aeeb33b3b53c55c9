#include "driver.h"
#include "fatal_error.h"
#include "form_readers.h"
#include "memory_file.h"
#include "printable.h"
#include "text_writer.h"
#include "written.h"

#include <cerrno>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace {

struct SwitchCase {
    std::vector<const char*> arguments;
    bool two_groups;
};

void PrintTo(const SwitchCase& c, std::ostream* os)
{
    *os << "TALVORK";
    for (const char* argument : c.arguments)
        *os << " '" << argument << "'";
}

class TwoGroupSwitch : public testing::TestWithParam<SwitchCase> { };

TEST_P(TwoGroupSwitch, IsFoundAnywhereInTheCommandTail)
{
    std::vector<const char*> argv{"TALVORK"};
    argv.insert(argv.end(), GetParam().arguments.begin(), GetParam().arguments.end());
    EXPECT_EQ(has_two_group_switch(static_cast<int>(argv.size()), argv.data()), GetParam().two_groups);
}

INSTANTIATE_TEST_SUITE_P(Cases, TwoGroupSwitch,
                         testing::Values(SwitchCase{{}, false}, SwitchCase{{"/2"}, true}, SwitchCase{{"x/2"}, true},
                                         SwitchCase{{"/20"}, true}, SwitchCase{{"a", "b/2c"}, true},
                                         SwitchCase{{"/", "2"}, false}, SwitchCase{{"/1"}, false},
                                         SwitchCase{{"2/"}, false}, SwitchCase{{"\\2"}, false},
                                         SwitchCase{{"-2"}, false}, SwitchCase{{""}, false}));

// A program started as ./v1/2/TALVORK has no switch in its tail.
TEST(TwoGroupSwitch, IsNotLookedForInTheProgramsName)
{
    const char* argv[] = {"./v1/2/TALVORK", "x"};
    EXPECT_FALSE(has_two_group_switch(2, argv));
}

struct NumberCase {
    std::int64_t value;
    int width;
    std::string text;
};

void PrintTo(const NumberCase& c, std::ostream* os)
{
    *os << c.value << " in " << c.width;
}

class RightAlignedNumber : public testing::TestWithParam<NumberCase> { };

TEST_P(RightAlignedNumber, IsPaddedOrWrittenWhole)
{
    EXPECT_EQ(written([](Output& out) { write_number(out, GetParam().value, GetParam().width); }), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Cases, RightAlignedNumber,
                         testing::Values(NumberCase{7, 4, "   7"}, NumberCase{1234, 4, "1234"},
                                         NumberCase{12345, 4, "12345"}, NumberCase{-3, 4, "  -3"},
                                         NumberCase{-1234, 4, "-1234"}, NumberCase{0, 0, "0"}, NumberCase{57, 0, "57"},
                                         NumberCase{INT64_MIN, 2, "-9223372036854775808"}));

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

INSTANTIATE_TEST_SUITE_P(
    Cases, ServiceErrorNumber,
    testing::Values(ErrorNumberCase{ENOENT, 2, "File not found"}, ErrorNumberCase{ENOTDIR, 3, "File not found"},
                    ErrorNumberCase{ENAMETOOLONG, 3, "File not found"}, ErrorNumberCase{ELOOP, 3, "File not found"},
                    ErrorNumberCase{EMFILE, 4, "File system"}, ErrorNumberCase{ENFILE, 4, "File system"},
                    ErrorNumberCase{EACCES, 5, "Protected file"}, ErrorNumberCase{EPERM, 5, "Protected file"},
                    ErrorNumberCase{EROFS, 5, "Protected file"}, ErrorNumberCase{EISDIR, 5, "Protected file"},
                    ErrorNumberCase{ENXIO, 15, "Unknown device"}, ErrorNumberCase{ENODEV, 15, "Unknown device"},
                    ErrorNumberCase{EIO, 31, "File system"}, ErrorNumberCase{ENOSPC, 31, "File system"}));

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
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    Json schema;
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
        ASSERT_NE(classes, nullptr) << key;
    }
    std::vector<std::string> listed;
    for (const Json& item : classes->items)
        listed.push_back(item.text);
    std::vector<std::string> written;
    for (int n = 0; n < error_class_count; ++n)
        written.push_back(error_class_text(static_cast<ErrorClass>(n)));
    EXPECT_EQ(listed, written);
}

TEST(FatalErrorReport, Forms)
{
    EXPECT_EQ(written([](Output& out) { write_fatal_error(out, open_failure("MEMBERS", ENOENT)); }),
              "\r\n? Error: File not found error in file MEMBERS\r\n  Error Code 1032, Status  0002\r\n"
              "  TALVORK: MEMBERS: No such file or directory\r\n");
    EXPECT_EQ(written([](Output& out) { write_fatal_error(out, open_failure("MENUS", EISDIR)); }),
              "\r\n? Error: Protected file error in file MENUS\r\n  Error Code 1035, Status  0005\r\n"
              "  TALVORK: MENUS: Is a directory\r\n");
    EXPECT_EQ(written([](Output& out) { write_fatal_error(out, end_of_file_failure("MENUS", "no second line")); }),
              "\r\n? Error: Operation error in file MENUS\r\n  Error Code 1103\r\n  TALVORK: MENUS\r\n");
    EXPECT_EQ(written([](Output& out) { write_fatal_error(out, read_failure("MEMBERS", EIO)); }),
              "\r\n? Error: File system error in file MEMBERS\r\n  Error Code 1131, Status  001F\r\n"
              "  TALVORK: MEMBERS: Input/output error\r\n");
    EXPECT_EQ(written([](Output& out) { write_fatal_error(out, overflow_failure()); }),
              "\r\n? Error: REAL math overflow \r\n  Error Code 2101\r\n  TALVORK\r\n");
}

struct GroupLettersCase {
    std::string menus;
    char letter1;
    char letter2;
};

void PrintTo(const GroupLettersCase& c, std::ostream* os)
{
    *os << printable(c.menus);
}

class GroupLetters : public testing::TestWithParam<GroupLettersCase> { };

TEST_P(GroupLetters, ComeFromTheSecondLineOfMenus)
{
    static TextInput input;
    ReportState state;
    input.attach(memory_file(GetParam().menus));
    EXPECT_FALSE(read_group_letters(state, input).has_value());
    input.close();
    EXPECT_EQ(state.group_letter1, GetParam().letter1);
    EXPECT_EQ(state.group_letter2, GetParam().letter2);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GroupLetters,
    testing::Values(GroupLettersCase{"GROUPS\r\nMF\r\n", 'M', 'F'}, GroupLettersCase{"GROUPS\r\nMF", 'M', 'F'},
                    GroupLettersCase{"GROUPS\r\nMFX and more\r\nthird\r\n", 'M', 'F'},
                    GroupLettersCase{"GROUPS\r\nM\r\n", 'M', 'R'}, GroupLettersCase{"GROUPS\r\n\r\n", ' ', 'R'},
                    GroupLettersCase{"G\r\n\r\n", ' ', '\0'}, GroupLettersCase{"\r\n\r\n", ' ', '\0'},
                    GroupLettersCase{"\r\nM\r\n", 'M', '\0'}));

TEST(GroupLetters, MenusWithFewerThanTwoLinesIsAnOperationError)
{
    for (std::string menus : {"", "GROUPS\r\n", "GROUPS", "\x1aGROUPS\r\nMF\r\n", "GROUPS\r\n\x1aMF\r\n"}) {
        static TextInput input;
        ReportState state;
        input.attach(memory_file(menus));
        auto failure = read_group_letters(state, input);
        input.close();
        ASSERT_TRUE(failure.has_value()) << menus;
        EXPECT_EQ(failure->code, 1103);
        EXPECT_EQ(failure->status, 0);
    }
}

TEST(Heading, DateTimeAndActiveCallers)
{
    std::tm now{};
    now.tm_year = 93;
    now.tm_mon = 2;
    now.tm_mday = 15;
    now.tm_hour = 14;
    now.tm_min = 5;
    now.tm_sec = 9;
    EXPECT_EQ(written([&](Output& out) { write_heading(out, now, 57); }),
              "TALVORK report prepared 03-15-93 at 14:05:09\r\n57 active callers\r\n\r\n");
    now.tm_year = 126;
    now.tm_mon = 11;
    now.tm_mday = 1;
    now.tm_hour = 0;
    now.tm_min = 0;
    now.tm_sec = 0;
    EXPECT_EQ(written([&](Output& out) { write_heading(out, now, 40000); }),
              "TALVORK report prepared 12-01-26 at 00:00:00\r\n40000 active callers\r\n\r\n");
}

TEST(Heading, YearHasTwoDigitsInAnyCentury)
{
    std::tm now{};
    now.tm_mon = 11;
    now.tm_mday = 31;
    for (auto [year, digits] :
         {std::pair{1899, "99"}, {1900, "00"}, {1801, "01"}, {2000, "00"}, {2107, "07"}, {-5, "95"}}) {
        now.tm_year = year - 1900;
        EXPECT_EQ(written([&](Output& out) { write_heading(out, now, 1); }).substr(0, 35),
                  std::string("TALVORK report prepared 12-31-") + digits + " at")
            << year;
    }
}

}
