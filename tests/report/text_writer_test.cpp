#include "text_writer.h"
#include "written.h"

#include <ctime>
#include <gtest/gtest.h>
#include <string>
#include <utility>

namespace {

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
