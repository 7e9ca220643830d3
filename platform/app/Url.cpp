#include "platform/app/Url.h"

#include <SDL2/SDL.h>

#include "platform/core/Trace.h"

namespace platform {

namespace {
UrlOpener& opener() {
    static UrlOpener o;
    return o;
}
}  // namespace

UrlOpener setUrlOpener(UrlOpener o) {
    UrlOpener previous = std::move(opener());
    opener() = std::move(o);
    return previous;
}

bool openURL(std::string_view url) {
    if (url.empty()) {
        VX_TRACE("", "openURL", "No URL given");
        return false;
    }
    for (unsigned char c : url) {
        if (c < 0x20 || c == 0x7F) {
            VX_TRACE("", "openURL", "URL refused: it holds control characters");
            return false;
        }
    }
    String text(url);
    if (opener()) return opener()(text);
    if (SDL_OpenURL(text.c_str()) != 0) {
        VX_TRACE("", "openURL", "Cannot open " + text + ": " + SDL_GetError());
        return false;
    }
    return true;
}

}  // namespace platform
