# Compiler settings every target of ours links privately: warnings, and the
# sanitizers when asked for. Kept on an interface target so nothing leaks into
# the global flags or into third-party code.
add_library(love_options INTERFACE)
add_library(love::options ALIAS love_options)

if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  target_compile_options(love_options INTERFACE -Wall -Wextra -Wpedantic -Wshadow -Wconversion
                                                -Wsign-conversion)
  if(LOVE_WERROR)
    target_compile_options(love_options INTERFACE -Werror)
  endif()
  if(LOVE_SANITIZE)
    set(_love_san -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
    target_compile_options(love_options INTERFACE ${_love_san})
    target_link_options(love_options INTERFACE ${_love_san})
  endif()
endif()
