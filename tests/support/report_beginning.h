#pragma once

#include "report_state.h"
#include "report_writer.h"

#include <ctime>
#include <optional>

// The time of a report's heading, as localtime() breaks it down: the year
// as written (1993), the month and the day from 1.
inline std::tm prepared_at(int year, int month, int day, int hour = 0, int minute = 0, int second = 0)
{
    std::tm time{};
    time.tm_year = year - 1900;
    time.tm_mon = month - 1;
    time.tm_mday = day;
    time.tm_hour = hour;
    time.tm_min = minute;
    time.tm_sec = second;
    return time;
}

// The report's beginning as the driver tells it for the mode and the group
// letters of state, with heading unless the run stopped before it.
inline ReportBeginning report_beginning(const ReportState& state, std::optional<ReportHeading> heading)
{
    ReportBeginning beginning;
    beginning.two_groups = state.two_groups;
    if (state.two_groups) {
        beginning.known_letters = 2;
        beginning.group_letters[0] = state.group_letter1;
        beginning.group_letters[1] = state.group_letter2;
    }
    beginning.heading = heading;
    return beginning;
}
