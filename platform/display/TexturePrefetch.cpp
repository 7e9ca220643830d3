/*
 * Holds one upload callback and its owner in a function-local static; install replaces whatever
 * was there, and step forwards to it.
 */
#include "platform/display/TexturePrefetch.h"

#include <utility>

namespace platform {

namespace {

struct Installed {
    const void* owner = nullptr;
    TexturePrefetch::Upload upload;
};

Installed& current() {
    static Installed i;
    return i;
}

}  // namespace

void TexturePrefetch::install(const void* owner, Upload upload) {
    current() = Installed{owner, std::move(upload)};
}

void TexturePrefetch::uninstall(const void* owner) {
    // An owner that was already replaced must not remove its successor's callback.
    if (current().owner == owner) current() = Installed{};
}

bool TexturePrefetch::installed() { return bool(current().upload); }

bool TexturePrefetch::step(const BitmapData& bitmap) {
    const Installed& i = current();
    return i.upload && i.upload(bitmap);
}

}  // namespace platform
