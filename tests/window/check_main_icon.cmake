# cmake -DWRITER=wquillon_icon -DICON=window/main_icon.ico -DOUTPUT=made.ico -P check_main_icon.cmake
# The checked-in icon of the Windows build must be what the Qt build's drawing makes now.
execute_process(COMMAND ${WRITER} ${OUTPUT} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${WRITER} failed (${result})")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${OUTPUT} ${ICON} RESULT_VARIABLE differ)
if(NOT differ EQUAL 0)
  message(FATAL_ERROR "${ICON} is not the current drawing of MAINICON: run\n"
                      "  QT_QPA_PLATFORM=offscreen ${WRITER} ${ICON}")
endif()
