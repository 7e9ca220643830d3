#pragma once

#include <functional>
#include <string_view>

#include "platform/core/Types.h"

namespace platform {

// Hands a URL to the desktop's browser (SDL_OpenURL: the launcher is started directly,
// never through a shell). Empty URLs and URLs with control characters are refused with a
// trace line. Returns whether the URL was handed over.
bool openURL(std::string_view url);

// Replaces the launcher (tests record the URLs instead of opening a browser); an empty
// function restores SDL_OpenURL. Returns the previous one.
using UrlOpener = std::function<bool(const String& url)>;
UrlOpener setUrlOpener(UrlOpener opener);

}  // namespace platform
