# SPDX-License-Identifier: MIT
# Every build warns as -Wall -Wextra do; the presets make warnings errors.
add_compile_options(-Wall -Wextra)
option(TRALIKON_WERROR "Treat warnings as errors" OFF)
if(TRALIKON_WERROR)
  add_compile_options(-Werror)
endif()
