# SPDX-License-Identifier: MIT
# The game reads whatever any peer on the network sends, so it is built with Debian's hardening
# (what dpkg-buildflags gives with hardening=+all, and the stack-clash and control-flow
# protection that newer releases add to it); tools/check-package checks the binary with
# hardening-check.
option(TRALIKON_HARDENING "Build with Debian's hardening flags" ON)
# Fortified functions need optimisation, and bypass the sanitizers' own checks of the same
# calls: the sanitizer presets turn this off.
option(TRALIKON_FORTIFY "Fortify the C library's functions (_FORTIFY_SOURCE=2)" ON)
if(NOT TRALIKON_HARDENING)
  return()
endif()

include(CheckCXXCompilerFlag)
include(CheckPIESupported)
check_pie_supported()
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
add_compile_options(-fstack-protector-strong -Wformat -Werror=format-security)
# Our own code is built for control-flow protection, x86's (-fcf-protection) or arm64's
# (-mbranch-protection), whichever the compiler has for the machine. The linker marks the program
# as protected only when every object it links is, and the C start files of some releases (Debian
# 12's) are not: the program then claims no protection, which is what it has.
foreach(flag -fstack-clash-protection -fcf-protection -mbranch-protection=standard)
  string(MAKE_C_IDENTIFIER "TRALIKON_HAS${flag}" var)
  check_cxx_compiler_flag(${flag} ${var})
  if(${var})
    add_compile_options(${flag})
  endif()
endforeach()
if(TRALIKON_FORTIFY)
  add_compile_definitions($<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:_FORTIFY_SOURCE=2>)
endif()
add_link_options(LINKER:-z,relro LINKER:-z,now)
