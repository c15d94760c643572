// SPDX-License-Identifier: MIT
// A player's pointer and keys for KWin's Wayland session, through KWin's fake-input protocol
// (org_kde_kwin_fake_input), on the display WAYLAND_DISPLAY names. Reads one command a line:
//   move X Y    the pointer to X, Y of the screen (logical pixels)
//   click       the left button pressed and released
//   key CODE    the key of that evdev code (linux/input-event-codes.h) pressed and released
// and answers each with "ok" once the compositor has taken it (a round trip), or ends with a
// message and exit code 1 on anything it cannot do.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <linux/input-event-codes.h>
#include <sstream>
#include <string>
#include <wayland-client.h>

#include "fake-input-client-protocol.h"

namespace {

// pointer_motion_absolute and keyboard_key came in the protocol's version 4.
constexpr std::uint32_t kVersion = 4;
constexpr std::uint32_t kReleased = 0;
constexpr std::uint32_t kPressed = 1;

org_kde_kwin_fake_input* fakeInput = nullptr;
std::uint32_t offered = 0;

void global(void*, wl_registry* registry, std::uint32_t name, const char* interface,
            std::uint32_t version)
{
    if (std::strcmp(interface, org_kde_kwin_fake_input_interface.name) == 0 && !fakeInput) {
        offered = version;
        if (version >= kVersion)
            fakeInput = static_cast<org_kde_kwin_fake_input*>(
                wl_registry_bind(registry, name, &org_kde_kwin_fake_input_interface, kVersion));
    }
}

void globalRemove(void*, wl_registry*, std::uint32_t) {}

const wl_registry_listener registryListener = {global, globalRemove};

int fail(const std::string& what)
{
    std::fprintf(stderr, "fakeinput: %s\n", what.c_str());
    return 1;
}

} // namespace

int main()
{
    wl_display* display = wl_display_connect(nullptr);
    if (!display)
        return fail("no Wayland display to connect to");
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &registryListener, nullptr);
    if (wl_display_roundtrip(display) < 0)
        return fail("the compositor went away");
    if (!fakeInput)
        return fail(offered ? "the compositor offers fake input version " +
                                  std::to_string(offered) + ", not 4"
                            : "the compositor offers no fake input to this program");
    org_kde_kwin_fake_input_authenticate(fakeInput, "Tralikon tests",
                                         "a player's pointer and keys");

    std::string line;
    while (std::getline(std::cin, line)) {
        std::istringstream words(line);
        std::string command;
        words >> command;
        if (command == "move") {
            double x = 0, y = 0;
            if (!(words >> x >> y))
                return fail("move needs X and Y: " + line);
            org_kde_kwin_fake_input_pointer_motion_absolute(fakeInput, wl_fixed_from_double(x),
                                                            wl_fixed_from_double(y));
        } else if (command == "click") {
            org_kde_kwin_fake_input_button(fakeInput, BTN_LEFT, kPressed);
            org_kde_kwin_fake_input_button(fakeInput, BTN_LEFT, kReleased);
        } else if (command == "key") {
            std::uint32_t code = 0;
            if (!(words >> code))
                return fail("key needs an evdev code: " + line);
            org_kde_kwin_fake_input_keyboard_key(fakeInput, code, kPressed);
            org_kde_kwin_fake_input_keyboard_key(fakeInput, code, kReleased);
        } else {
            return fail("unknown command: " + line);
        }
        if (wl_display_roundtrip(display) < 0)
            return fail("the compositor went away");
        std::cout << "ok" << std::endl;
    }
    org_kde_kwin_fake_input_destroy(fakeInput);
    wl_registry_destroy(registry);
    wl_display_disconnect(display);
    return 0;
}
