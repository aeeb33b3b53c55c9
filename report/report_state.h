#pragma once

#include "member_tally.h"
#include "text_input.h"

// What the report keeps for its whole run.
struct ReportState {
    bool two_groups = false;
    // A part file could not be read, so the report lacks some of it.
    bool incomplete = false;
    char group_letter1 = '\0';
    char group_letter2 = '\0';
    AnswerTally tally;
    LineField field;
};
