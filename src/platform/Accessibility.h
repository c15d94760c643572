// SPDX-License-Identifier: MIT
#pragma once

// What a screen reader gets from the platform's own widgets: a form is a frame whose children
// marked with the dynamic property "accessibleHidden" stay out of the tree (controls that are
// never shown), a plain frame inside a window is a panel, and a picture box is an image with no
// name while it is hidden. Idempotent; the forms and picture boxes call it when they are built.
void installAccessibility();
