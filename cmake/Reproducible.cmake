# SPDX-License-Identifier: MIT
# The package is the same bytes from any folder, at any time, under any umask (the package
# preset; tools/check-package builds it twice and compares). Neither the source nor the build
# folder's path reaches the binary, through __FILE__ or the debug information its build ID is
# computed over; the build folder is mapped last, as the more specific one wins that way.
option(TRALIKON_REPRODUCIBLE "Build the same bytes from any folder and at any time" OFF)
if(TRALIKON_REPRODUCIBLE)
  add_compile_options(-ffile-prefix-map=${PROJECT_SOURCE_DIR}=.
                      -ffile-prefix-map=${PROJECT_BINARY_DIR}=build -Wdate-time)
  # Every file time, the compiled-in resources' and the package's, is the last commit's, given
  # as SOURCE_DATE_EPOCH to the rules (rcc) and to CPack. Configuring again after a commit is
  # automatic.
  if(DEFINED ENV{SOURCE_DATE_EPOCH})
    set(TRALIKON_SOURCE_DATE_EPOCH $ENV{SOURCE_DATE_EPOCH})
  else()
    find_package(Git REQUIRED)
    execute_process(COMMAND ${GIT_EXECUTABLE} log -1 --format=%ct
      WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
      OUTPUT_VARIABLE TRALIKON_SOURCE_DATE_EPOCH OUTPUT_STRIP_TRAILING_WHITESPACE
      COMMAND_ERROR_IS_FATAL ANY)
    execute_process(COMMAND ${GIT_EXECUTABLE} rev-parse --path-format=absolute
                            --git-path logs/HEAD
      WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
      OUTPUT_VARIABLE head_log OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(EXISTS "${head_log}")
      set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${head_log})
    endif()
  endif()
  set_property(GLOBAL PROPERTY RULE_LAUNCH_CUSTOM
    "${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=${TRALIKON_SOURCE_DATE_EPOCH}")
endif()
# Installed folders are 755, not group-writable under a umask of 002 (a stricter umask still
# narrows them: tools/build-package packs under 022).
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
