# cmake -DFORM=main_form.dfm -DICON=main_icon.ico -DOUTPUT=resources.rc -P win32_resources.cmake
# Writes the resource script of WQuillon.exe: TMAINFORM as an RCDATA resource holding the form
# file's stream without its 16-bit resource header, as a program stores its forms, and the icon.
file(READ "${FORM}" hex HEX)
string(LENGTH "${hex}" length)
# 0xFF, type 10, the name up to its zero, 2 bytes of flags and 4 of size, then "TPF0".
string(SUBSTRING "${hex}" 0 6 marker)
set(at 6)
while(at LESS length)
  string(SUBSTRING "${hex}" ${at} 2 byte)
  math(EXPR at "${at} + 2")
  if(byte STREQUAL "00")
    break()
  endif()
endwhile()
math(EXPR at "${at} + 12")
if(at LESS length)
  string(SUBSTRING "${hex}" ${at} 8 signature)
endif()
if(NOT marker STREQUAL "ff0a00" OR NOT signature STREQUAL "54504630")
  message(FATAL_ERROR "${FORM} is no binary form file")
endif()
# Strings of 32 bytes each; in a resource script's data a string gets no terminating zero.
set(lines "")
while(at LESS length)
  string(SUBSTRING "${hex}" ${at} 64 piece)
  string(REGEX REPLACE "(..)" "\\\\x\\1" piece "${piece}")
  if(NOT lines STREQUAL "")
    string(APPEND lines ",\n")
  endif()
  string(APPEND lines "  \"${piece}\"")
  math(EXPR at "${at} + 64")
endwhile()
file(WRITE "${OUTPUT}" "// Generated from ${FORM}; do not edit.
TMAINFORM RCDATA
BEGIN
${lines}
END

MAINICON ICON \"${ICON}\"
")
