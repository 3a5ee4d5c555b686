# Cross-builds the Windows programs (Quillon.exe, WQuillon.exe and the tests' helpers) with the MinGW-w64 toolchain as a sub-build of this host
# build, so that the host's tests can start them under wine.
include(ExternalProject)

set(QUILLON_WIN32_DIR ${CMAKE_BINARY_DIR}/win32)
set(QUILLON_WIN32_QUILLON ${QUILLON_WIN32_DIR}/console/Quillon.exe)
set(QUILLON_WIN32_WQUILLON ${QUILLON_WIN32_DIR}/window/WQuillon.exe)
set(QUILLON_WIN32_PROGRAMS_DIR ${QUILLON_WIN32_DIR}/tests/win32/programs)

ExternalProject_Add(quillon_win32
  SOURCE_DIR ${PROJECT_SOURCE_DIR}
  BINARY_DIR ${QUILLON_WIN32_DIR}
  CMAKE_ARGS
    --toolchain ${PROJECT_SOURCE_DIR}/cmake/i686-w64-mingw32.cmake
    -DCMAKE_BUILD_TYPE=Release
    -DQUILLON_WERROR=${QUILLON_WERROR}
    -DQUILLON_BUILD_TESTS=OFF
    -DQUILLON_BUILD_WINDOW=ON
    -DQUILLON_BUILD_BENCH=OFF
  INSTALL_COMMAND ""
  BUILD_ALWAYS ON
  BUILD_BYPRODUCTS
    ${QUILLON_WIN32_QUILLON}
    ${QUILLON_WIN32_WQUILLON}
    ${QUILLON_WIN32_PROGRAMS_DIR}/launch_command_line.exe
    ${QUILLON_WIN32_PROGRAMS_DIR}/platform_facts.exe
    ${QUILLON_WIN32_PROGRAMS_DIR}/window_driver.exe
)
