// SPDX-License-Identifier: MIT
#pragma once

// The form descriptions name Windows faces; each is mapped to a face with the same metrics, so
// every text keeps the width it was laid out for whatever fontconfig would pick. Called once at
// start-up, before any window exists.
void mapOriginalFonts();
