# Makes the wine prefix of the tests once per build tree, and starts its server for a test run.
set(ENV{WINEPREFIX} ${PREFIX})
set(ENV{WINEDEBUG} -all)
unset(ENV{DISPLAY})

set(ready ${PREFIX}/quillon-prefix-ready)
if(NOT EXISTS ${ready})
  # No Mono or Gecko installer: the tests start console programs only.
  set(ENV{WINEDLLOVERRIDES} "mscoree,mshtml=")
  execute_process(COMMAND ${WINEBOOT} -i RESULT_VARIABLE result)
  # A test traces WriteFile calls to see how standard output is written; only them.
  execute_process(COMMAND ${WINE} reg add "HKCU\\Software\\Wine\\Debug" /v RelayInclude
                          /d KERNEL32.WriteFile /f OUTPUT_QUIET)
  # The server writes the registry out when it ends.
  execute_process(COMMAND ${WINESERVER} -w)
  if(NOT result EQUAL 0 OR NOT EXISTS ${PREFIX}/system.reg)
    message(FATAL_ERROR "wineboot could not make the prefix ${PREFIX} (${result})")
  endif()
  file(TOUCH ${ready})
  unset(ENV{WINEDLLOVERRIDES})
endif()

# Wine's own fonts (MS Sans Serif, Tahoma, Marlett for the caption buttons), which this build of
# wine does not find by itself: without them every face falls back to the system's fonts.
if(FONTS)
  file(GLOB fonts ${FONTS}/*)
  file(COPY ${fonts} DESTINATION ${PREFIX}/drive_c/windows/Fonts)
endif()

# A server that stays while the tests run keeps the prefix's system processes alive. Else each
# test's first program starts them anew, which takes seconds, and they hold that test's output
# pipes open until they end. It ends by itself half a minute after the last program. One left
# from before may have been started otherwise (with the root's right to write read-only files).
execute_process(COMMAND ${WINESERVER} -k OUTPUT_QUIET ERROR_QUIET)
execute_process(COMMAND ${WINESERVER} -p30 INPUT_FILE /dev/null OUTPUT_FILE /dev/null
                ERROR_FILE /dev/null)
execute_process(COMMAND ${WINE} cmd /c exit INPUT_FILE /dev/null OUTPUT_FILE /dev/null
                ERROR_FILE /dev/null RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "wine cannot start programs in ${PREFIX} (${result})")
endif()
