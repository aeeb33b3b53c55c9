#pragma once

#include <string>
#include <utility>
#include <vector>

// Joins lines, each ended with CR LF as the service writes its files and the
// programs write their output.
inline std::string crlf_lines(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\r\n";
    return text;
}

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
        record.replace(104 + 30 * (static_cast<std::size_t>(part) - 1), answers.size(), answers);
    return record;
}

// The lines of a registration record, from its marker on; by default those
// of the sample caller Jane Doe.
inline std::vector<std::string> jane_lines(const std::string& from = "From: JANE DOE 1234",
                                           const std::string& subject = "Subject: New Caller/FIRST CALL",
                                           const std::vector<std::string>& details = {"first detail", "second detail",
                                                                                      "third detail", "fourth detail"})
{
    std::vector<std::string> lines{"9", from, "To: SYSOP", "Date: 03/15/93 14:05", subject, "-----"};
    lines.insert(lines.end(), details.begin(), details.end());
    return lines;
}

// Jane Doe's record, and what ncexport and nclist write for it.
inline const std::string jane = crlf_lines(jane_lines());
inline const std::string jane_export =
    "JANE DOE\t1234\t03/15/93\tfirst detail\tsecond detail\tthird detail\tfourth detail\tFIRST CALL\tNEW\r\n";
inline const std::string jane_list = "#1234 first detail/second detail/third detail/fourth detail\r\n";

// ASCII text as an editor saves it in UTF-16, each character two bytes, its
// NUL second in little-endian order and first in big-endian.
inline std::string utf16(const std::string& ascii, bool little_endian)
{
    std::string text;
    for (char character : ascii) {
        text += little_endian ? character : '\0';
        text += little_endian ? '\0' : character;
    }
    return text;
}
