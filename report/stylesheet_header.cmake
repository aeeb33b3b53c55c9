# Writes the stylesheet INPUT as the C++ header OUTPUT, which defines it as
# the string NAME: its comments left out, a comment standing on lines of its
# own, and each line ended with CR LF, as every line of the page is.  CRs
# are dropped first, so a checkout with CR LF line ends gives the same.
#   cmake -DINPUT=page.css -DOUTPUT=page_css.h -DNAME=page_css -P stylesheet_header.cmake
file(READ ${INPUT} text)
string(REPLACE "\r" "" text "${text}")
if(NOT text MATCHES "\n$")
  message(FATAL_ERROR "${INPUT}: the last line has no line end")
endif()
string(REGEX REPLACE "/\\*([^*]|\\*+[^*/])*\\*+/\n" "" text "${text}")
if(text MATCHES "/\\*|\\*/")
  message(FATAL_ERROR "${INPUT}: a comment that does not stand on lines of its own")
endif()
string(REGEX REPLACE "\n$" "" text "${text}")
string(REPLACE "\\" "\\\\" text "${text}")
string(REPLACE "\"" "\\\"" text "${text}")
string(REPLACE "\n" "\\r\\n\"\n    \"" text "${text}")
get_filename_component(source ${INPUT} NAME)
file(WRITE ${OUTPUT} "// Made by the build from ${source}.
#pragma once

#include <string_view>

inline constexpr std::string_view ${NAME} =
    \"${text}\\r\\n\";
")
