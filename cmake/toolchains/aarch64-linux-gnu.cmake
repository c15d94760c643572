# SPDX-License-Identifier: MIT
# Cross-building for arm64 (aarch64) on a Debian machine with arm64 added as an architecture
# (tools/install-deps --cross-arm64): Debian's cross compiler, the target's Qt and libraries from
# multiarch (/usr/lib/aarch64-linux-gnu), the host's Qt tools (moc, uic, rcc), and the tests run
# under qemu-user.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)

# The target's .pc files, read by the target's pkg-config (pkgconf:arm64).
set(PKG_CONFIG_EXECUTABLE aarch64-linux-gnu-pkg-config CACHE FILEPATH "pkg-config of the target")

# Qt's code generators run on the host: the host's Qt, whose CMake files lie in the host's own
# multiarch folder (Qt 6.4 needs it named as well as the prefix).
if(NOT QT_HOST_PATH_CMAKE_DIR)
  execute_process(COMMAND c++ -print-multiarch
    OUTPUT_VARIABLE host_multiarch OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  if(NOT host_multiarch)
    set(host_multiarch ${CMAKE_HOST_SYSTEM_PROCESSOR}-linux-gnu)
  endif()
  set(QT_HOST_PATH_CMAKE_DIR /usr/lib/${host_multiarch}/cmake CACHE PATH "the host Qt's CMake files")
endif()
set(QT_HOST_PATH /usr CACHE PATH "the host's Qt, for its tools")

# ctest runs the tests under qemu-user. The target's loader and libraries are those of
# multiarch, where the programs name them, so qemu needs no sysroot of its own (-L).
if(NOT CMAKE_CROSSCOMPILING_EMULATOR)
  find_program(TRALIKON_QEMU_AARCH64 NAMES qemu-aarch64 qemu-aarch64-static REQUIRED)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${TRALIKON_QEMU_AARCH64})
endif()
