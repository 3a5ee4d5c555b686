# How the programs take their run-time libraries on systems other than Windows (whose build is
# static by its own toolchain file). Sanitizer builds keep the shared libraries the sanitizers
# expect.
include(CheckCXXSourceCompiles)
include(CheckLinkerFlag)

set(QUILLON_STATIC_LINKING OFF)
if(NOT WIN32 AND CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang" AND NOT CMAKE_CXX_FLAGS MATCHES "-fsanitize")
  set(QUILLON_STATIC_LINKING ON)
  # A static position-independent program needs every object compiled position-independent, as
  # the compiler does by default where it builds such programs; code that takes an address as
  # an absolute constant fails to link here then, and the shared C library is kept.
  set(CMAKE_REQUIRED_LINK_OPTIONS -static-pie)
  check_cxx_source_compiles("int value; int* volatile where; int main() { where = &value; }"
                            QUILLON_HAS_STATIC_PIE)
  unset(CMAKE_REQUIRED_LINK_OPTIONS)
  check_linker_flag(CXX "-Wl,-z,pack-relative-relocs" QUILLON_HAS_PACKED_RELOCATIONS)
endif()

# quillon_static_runtime(target): links the C++ run time into a program. Resolving the shared
# library's symbols at start took a third of a small form's whole run.
function(quillon_static_runtime target)
  if(QUILLON_STATIC_LINKING)
    target_link_options(${target} PRIVATE -static-libstdc++ -static-libgcc)
  endif()
endfunction()

# quillon_static_program(target): links the whole program statically, the C library too, where
# the toolchain can, as a position-independent program so that it still loads at a random
# address. A small form's run is mostly the program's loading, and loading the shared C library
# (its mapping, its symbols, the pages it touches) cost as much as all the rest. The relative
# relocations are packed, so the program's start touches fewer pages to apply them.
function(quillon_static_program target)
  if(QUILLON_STATIC_LINKING AND QUILLON_HAS_STATIC_PIE)
    target_link_options(${target} PRIVATE -static-pie
      $<$<BOOL:${QUILLON_HAS_PACKED_RELOCATIONS}>:-Wl,-z,pack-relative-relocs>)
  else()
    quillon_static_runtime(${target})
  endif()
endfunction()
