# quillon_static_runtime(target): links the C++ run time into a program. Most forms are small,
# and resolving the shared library's symbols at start took a third of a small form's whole run.
# Sanitizer builds keep the shared run time that the sanitizers expect.
function(quillon_static_runtime target)
  if(NOT WIN32 AND CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang" AND NOT CMAKE_CXX_FLAGS MATCHES "-fsanitize")
    target_link_options(${target} PRIVATE -static-libstdc++ -static-libgcc)
  endif()
endfunction()
