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
include(CPack)
