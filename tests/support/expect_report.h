#pragma once

#include <gtest/gtest.h>

#include <regex>
#include <string>

// The report's first line carries the time of the run, so it is checked
// against its form, and everything after it byte for byte.
inline void expect_report(const std::string& output, const std::string& after_first_line)
{
    std::size_t first_end = output.find("\r\n");
    ASSERT_NE(first_end, std::string::npos) << output;
    static const std::regex heading(
        R"(TALVORK report prepared (0[1-9]|1[0-2])-(0[1-9]|[12][0-9]|3[01])-[0-9]{2} at ([01][0-9]|2[0-3]):[0-5][0-9]:[0-5][0-9])");
    EXPECT_TRUE(std::regex_match(output.substr(0, first_end), heading)) << output.substr(0, first_end);
    EXPECT_EQ(output.substr(first_end + 2), after_first_line);
}
