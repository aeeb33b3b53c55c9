#pragma once

#include "report_state.h"
#include "report_writer.h"

#include <optional>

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
