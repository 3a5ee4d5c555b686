# What `cmake --install` puts in place: the programs built here into bin/, quill's manual page
# into share/man/man1/; and the Debian package that CPack makes of the same (`cpack -G DEB`).
include(GNUInstallDirs)
foreach(program Quillon quill WQuillon)
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
endforeach()
if(TARGET quill)
  install(FILES ${PROJECT_SOURCE_DIR}/docs/quill.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()

set(CPACK_PACKAGE_NAME quillon)
set(CPACK_PACKAGE_VENDOR "The Quillon project")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "Converts Delphi/C++Builder binary form files into their text form")
set(CPACK_PACKAGE_CONTACT "Quillon maintainers <maintainers@quillon.invalid>")
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
# The package depends on what the programs link (the C library, Qt for WQuillon), as found.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# A statically linked Quillon or quill carries its own GNU C library, which still loads the character set
# converters of iconv from the system's at run time, and those work only with the version it was
# built with: the package asks for that version.
if(TARGET Quillon AND QUILLON_STATIC_LINKING AND QUILLON_HAS_STATIC_PIE)
  set(probe ${PROJECT_BINARY_DIR}/c_library_version.cpp)
  file(WRITE ${probe} "#include <features.h>\nc_library __GLIBC__ __GLIBC_MINOR__\n")
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -E -P ${probe} OUTPUT_VARIABLE version
                  ERROR_QUIET)
  if(version MATCHES "c_library ([0-9]+) ([0-9]+)")
    math(EXPR next "${CMAKE_MATCH_2} + 1")
    set(CPACK_DEBIAN_PACKAGE_DEPENDS
        "libc6 (>= ${CMAKE_MATCH_1}.${CMAKE_MATCH_2}), libc6 (<< ${CMAKE_MATCH_1}.${next})")
  endif()
endif()
include(CPack)
