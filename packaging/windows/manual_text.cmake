# The manual page as plain text for the zip, formatted by groff without overstrikes or escape
# sequences (-P-cbou), lines ended CR LF as Notepad wants them.
#   cmake -DPAGE=zibedit.1 -DOUT=zibedit.txt -P manual_text.cmake
find_program(GROFF groff)
if(NOT GROFF)
  message(FATAL_ERROR "no groff to format the manual page with (Debian: groff)")
endif()
execute_process(COMMAND ${GROFF} -mandoc -Tascii -P-cbou ${PAGE} OUTPUT_VARIABLE text
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the manual page did not format: ${status}")
endif()
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE ${OUT} "${text}")
