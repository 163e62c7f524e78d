# The manual page as plain text for the zip: formatted by man's own formatter where the build
# machine has one (groff, or mandoc), its overstrikes taken out, lines ended CR LF.
#   cmake -DPAGE=zibedit.1 -DOUT=zibedit.txt -P manual_text.cmake
find_program(GROFF groff)
find_program(MANDOC mandoc)
if(GROFF)
  execute_process(COMMAND ${GROFF} -man -Tascii -P-cbou ${PAGE} OUTPUT_VARIABLE text
                  RESULT_VARIABLE status)
elseif(MANDOC)
  execute_process(COMMAND ${MANDOC} -T ascii ${PAGE} OUTPUT_VARIABLE text RESULT_VARIABLE status)
else()
  message(FATAL_ERROR "no formatter for the manual page: install groff or mandoc")
endif()
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the manual page did not format: ${status}")
endif()
# mandoc marks bold and underline by backspacing over a character.
string(REGEX REPLACE ".\b" "" text "${text}")
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE ${OUT} "${text}")
