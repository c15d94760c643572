// SPDX-License-Identifier: MIT
// Written by generate.py from the drawing of Tralikon.ico; do not edit.
#pragma once

// The application icon, 32 x 32: one row a line, top first; each character is a colour of
// the 16-colour palette as a hexadecimal digit, or "." for a transparent pixel. Laid out
// as the picture is, which the formatter would reflow.
// clang-format off
inline constexpr int kApplicationIconSize = 32;
inline constexpr unsigned kApplicationIconPalette[16] = {
    0xff000000, 0xff800000, 0xff008000, 0xff808000,
    0xff000080, 0xff800080, 0xff008080, 0xffc0c0c0,
    0xff808080, 0xffff0000, 0xff00ff00, 0xffffff00,
    0xff0000ff, 0xffff00ff, 0xff00ffff, 0xffffffff};
inline constexpr char kApplicationIconPixels[] =
    "................................"
    "................................"
    ".EEEEEEEEEE0.....EEEEEEEEEE0...."
    ".E4444444440.....E4444444440...."
    ".E4BB4BB4880.....E4BB4884BB0...."
    ".E4BB4BB4880.....E4BB4884BB0...."
    ".E4444444440.....E4444444440...."
    ".E4774BB4770.....E4BB4774BB0...."
    ".E4774BB4770.....E4BB4774BB0...."
    ".E4444444440.....E4444444440...."
    ".E4BB4774BB0.....E4774BB4770...."
    ".E4BB4774BB0.....E4774BB4770...."
    ".E4444444440.....E4444444440...."
    ".E4BB48EEEEEEEEEE4488EEEEEEEEE4."
    ".E4BB48ECCCCCCCCC4488ECCCCCCCC4."
    ".E44444ECBBC88CBB4444EC77CBBCC4."
    ".E4884BECBBC88CBB44BBEC77CBBCC4."
    ".E4884BECCCCCCCCC44BBECCCCCCCC4."
    ".E44444EC88CBBC884444ECBBC77CC4."
    ".E4774BEC88CBBC8844BBECBBC77CC4."
    ".E4774BECCCCCCCCC44BBECCCCCCCC4."
    ".E44444EC77CBBCBB4444ECBBC88CC4."
    ".E4BB47EC77CBBCBB4477ECBBC88CC4."
    ".E4BB47ECCCCCCCCC4477ECCCCCCCC4."
    ".E44444ECBBC77CBB4444EC88CBBCC4."
    ".E4BB4BECBBC77CBB44BBEC88CBBCC4."
    ".E4BB4BECCCCCCCCC44BBECCCCCCCC4."
    ".E44444ECBBCBBC774444EC77CBBCC4."
    ".E4884BECBBCBBC7744BBEC77CBBCC4."
    ".E4884BECCCCCCCCC44BBECCCCCCCC4."
    ".E44444ECCCCCCCCC4444ECCCCCCCC4."
    ".E44444ECCCCCCCCC4444ECCCCCCCC4.";
// clang-format on
