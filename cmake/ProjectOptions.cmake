# SPDX-License-Identifier: MIT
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

# Hardening as Debian builds its packages: position-independent executables,
# full RELRO (relocations read-only, symbols bound at start-up), the strong
# stack protector and _FORTIFY_SOURCE=2. ELF only: the PE/COFF linker of a
# MinGW build knows none of these flags.
if(WIN32 OR APPLE OR MSVC)
  set(_love_harden_default OFF)
else()
  set(_love_harden_default ON)
endif()
option(LOVE_HARDEN "Build hardened binaries (PIE, full RELRO, stack protector, _FORTIFY_SOURCE=2)"
       ${_love_harden_default})

if(LOVE_HARDEN AND NOT (WIN32 OR APPLE) AND CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  include(CheckPIESupported)
  check_pie_supported(OUTPUT_VARIABLE _love_pie_output LANGUAGES CXX)
  if(NOT CMAKE_CXX_LINK_PIE_SUPPORTED)
    message(WARNING "LOVE_HARDEN: the linker cannot make PIE executables:\n${_love_pie_output}")
  endif()
  # A target may opt out with the LOVE_NO_HARDEN property; only the probe that
  # shows the hardening checks can fail does.
  set(_love_hardened "$<NOT:$<BOOL:$<TARGET_PROPERTY:LOVE_NO_HARDEN>>>")

  # Every target that links these options is position-independent; with policy
  # CMP0083 (CMake 3.14+) that makes executables PIE as well as compiling them
  # with -fPIC/-fPIE. Third-party targets keep their own setting.
  set_property(TARGET love_options PROPERTY INTERFACE_POSITION_INDEPENDENT_CODE "${_love_hardened}")
  target_compile_options(love_options INTERFACE "$<${_love_hardened}:-fstack-protector-strong>")
  target_link_options(love_options INTERFACE "$<${_love_hardened}:LINKER:-z,relro,-z,now>")

  # _FORTIFY_SOURCE works only when optimising (glibc warns otherwise, an error
  # with LOVE_WERROR), and the sanitizers' interceptors do not see the checked
  # variants it calls. A toolchain or CXXFLAGS that already set it win: a
  # second definition would be a redefinition warning.
  include(CheckCXXSourceCompiles)
  set(CMAKE_REQUIRED_FLAGS "-O2")
  set(CMAKE_REQUIRED_QUIET ON)
  check_cxx_source_compiles("#ifdef _FORTIFY_SOURCE
#error _FORTIFY_SOURCE is already set
#endif
int main() { return 0; }" LOVE_FORTIFY_SOURCE_UNSET)
  unset(CMAKE_REQUIRED_FLAGS)
  unset(CMAKE_REQUIRED_QUIET)
  string(CONCAT _love_all_cxx_flags "${CMAKE_CXX_FLAGS} ${CMAKE_CXX_FLAGS_RELEASE} "
                "${CMAKE_CXX_FLAGS_RELWITHDEBINFO} ${CMAKE_CXX_FLAGS_MINSIZEREL}")
  if(LOVE_FORTIFY_SOURCE_UNSET AND NOT _love_all_cxx_flags MATCHES "_FORTIFY_SOURCE"
     AND NOT LOVE_SANITIZE)
    target_compile_definitions(love_options INTERFACE
      "$<$<AND:${_love_hardened},$<CONFIG:Release,RelWithDebInfo,MinSizeRel>>:_FORTIFY_SOURCE=2>")
  endif()
endif()
