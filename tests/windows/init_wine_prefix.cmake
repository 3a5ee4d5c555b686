# Makes the wine prefix of the tests once per build tree; later runs find it ready.
set(ready ${PREFIX}/quillon-prefix-ready)
if(EXISTS ${ready})
  return()
endif()
set(ENV{WINEPREFIX} ${PREFIX})
set(ENV{WINEDEBUG} -all)
# No Mono or Gecko installer: the tests start console programs only.
set(ENV{WINEDLLOVERRIDES} "mscoree,mshtml=")
unset(ENV{DISPLAY})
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
