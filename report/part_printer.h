#pragma once

#include "fatal_error.h"
#include "report_state.h"
#include "report_writer.h"
#include "text_input.h"

#include <optional>
#include <string_view>

// The number of answer slots in a question header, once its kind letter is
// removed; nothing when the text is not a valid number.
std::optional<int> header_number(std::string_view text);

// The answer line that line is, or nothing: '   A. Yes' is three blanks,
// a letter A to Y, a full stop, a blank and the answer's text.
std::optional<AnswerLine> split_answer_line(std::string_view line);

// '&X' or '&x' ends a question block.
bool is_end_line(std::string_view line);

// Tells writer the section of questionnaire part 1 to 5 from its file,
// attached to input; an empty file leaves no trace.  The section ends
// where a read fails, and writer is told the part's loss, input.error()
// telling why.
std::optional<FatalError> report_part_file(ReportState& state, TextInput& input, ReportWriter& writer, int part,
                                           std::string_view file);
