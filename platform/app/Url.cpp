/*
 * Decides which addresses may reach the desktop's browser and passes them on. openURL refuses
 * empty texts and control characters, lets webAddress complete or reject the rest, checks that a
 * desktop exists, and only then calls the installed opener or SDL. Each refusal it makes leaves a
 * trace line and returns false.
 */
#include "platform/app/Url.h"

#include <SDL2/SDL.h>

#include <cctype>

#include "platform/app/Application.h"
#include "platform/core/Ascii.h"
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

namespace {
// Only the text is lowered, so the prefix must be given in lower case.
bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && ascii::lower(text.substr(0, prefix.size())) == prefix;
}

// A scheme is a letter, then letters, digits, "+", "-" or ".", then ":" not followed by a
// digit ("localhost:8080/" is a host and port).
bool hasScheme(std::string_view address) {
    if (address.empty() || !std::isalpha(static_cast<unsigned char>(address[0]))) return false;
    for (size_t i = 1; i < address.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(address[i]);
        if (c == ':')
            return i + 1 >= address.size() || !std::isdigit(static_cast<unsigned char>(address[i + 1]));
        // A slash or other foreign character before any colon ends the search: "example.com/a:b"
        // has no scheme.
        if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') return false;
    }
    return false;
}
}  // namespace

std::optional<String> webAddress(std::string_view address) {
    if (address.empty()) return std::nullopt;
    for (unsigned char c : address)
        if (c < 0x20 || c == 0x7F) return std::nullopt;
    // This must come before the scheme test, which would turn http and https away along with the
    // others.
    if (startsWithNoCase(address, "http://") || startsWithNoCase(address, "https://")) return String(address);
    if (hasScheme(address)) return std::nullopt;
    return "https://" + String(address);
}

bool openURL(std::string_view address) {
    if (address.empty()) {
        VX_TRACE("", "openURL", "No URL given");
        return false;
    }
    // webAddress would refuse these too, but checking here gives the trace its own reason and
    // keeps the raw characters out of it.
    for (unsigned char c : address) {
        if (c < 0x20 || c == 0x7F) {
            VX_TRACE("", "openURL", "URL refused: it holds control characters");
            return false;
        }
    }
    const std::optional<String> url = webAddress(address);
    if (!url) {
        VX_TRACE("", "openURL", "Only http and https addresses are opened: " + String(address));
        return false;
    }
    if (!desktopAvailable()) {
        VX_TRACE("", "openURL", "No desktop to open " + *url + " in");
        return false;
    }
    // A replaced opener sees only completed addresses, and its result becomes the caller's.
    if (opener()) return opener()(*url);
    if (SDL_OpenURL(url->c_str()) != 0) {
        VX_TRACE("", "openURL", "Cannot open " + *url + ": " + SDL_GetError());
        return false;
    }
    return true;
}

}  // namespace platform
