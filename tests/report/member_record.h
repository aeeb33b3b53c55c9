#pragma once

#include <string>
#include <utility>
#include <vector>

// A 254-character member record: group character at 52, status at 54, and
// the answers at 104 + 30 * (part - 1) + (slot - 1).
inline std::string member_record(char group, char status,
                                 const std::vector<std::pair<int, std::string>>& answers_by_part = {})
{
    std::string record(254, ' ');
    record.replace(0, 12, "SAMPLE NAME ");
    record[52] = group;
    record[54] = status;
    for (const auto& [part, answers] : answers_by_part)
        record.replace(static_cast<std::size_t>(104 + 30 * (part - 1)), answers.size(), answers);
    return record;
}
