#pragma once

#include <functional>
#include <optional>
#include <string_view>

#include "platform/core/Types.h"

namespace platform {

// The address a browser is given: one that starts with "http://" or "https://" (in any case)
// as it is, one without a scheme after "https://"; none for an empty address, one with
// control characters or one of another scheme.
std::optional<String> webAddress(std::string_view address);

// Hands a web address (as webAddress gives it) to the desktop's browser (SDL_OpenURL: the
// launcher is started directly, never through a shell). Refused addresses, and any address
// when no desktop is available (headless runs, CI, tests), get a trace line and open
// nothing. Returns whether the address was handed over.
bool openURL(std::string_view address);

// Replaces the launcher, called once the address is accepted and a desktop is available
// (tests record the URLs instead of opening a browser); an empty function restores
// SDL_OpenURL. Returns the previous one.
using UrlOpener = std::function<bool(const String& url)>;
UrlOpener setUrlOpener(UrlOpener opener);

}  // namespace platform
