# Writes INPUT to OUTPUT as plain text with CR LF line ends, for a reader on
# Windows; a manual page (INPUT ending in .1) is rendered first.
#   cmake -DINPUT=FILE -DOUTPUT=FILE -P plain_text.cmake
if(INPUT MATCHES "\\.1$")
  execute_process(COMMAND groff -man -Tascii -P-c -P-b -P-o -P-u ${INPUT}
                  OUTPUT_VARIABLE text ERROR_VARIABLE errors RESULT_VARIABLE status)
  if(NOT status EQUAL 0 OR NOT errors STREQUAL "")
    message(FATAL_ERROR "groff cannot render ${INPUT} (Debian package groff-base): ${status} ${errors}")
  endif()
else()
  file(READ ${INPUT} text)
endif()
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE ${OUTPUT} "${text}")
