/*
 * Keeps one program-wide list of ready-made solid bitmaps with their colours. Fills are matched by
 * colour and exact size; taking one removes it, while peeking leaves it listed. The list has no
 * lock, so calls from different threads must be kept apart by the callers.
 */
#include "vexel/graphics/VxPreparedFills.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/display/BitmapData.h"

namespace vexel {

namespace {

struct Fill {
    platform::Ref<platform::BitmapData> bitmap;
    uint32_t color;
};

// Created on first use, so it also works while other static objects are being initialised.
std::vector<Fill>& fills() {
    static std::vector<Fill> f;
    return f;
}

}  // namespace

void VxPreparedFills::add(platform::Ref<platform::BitmapData> fill, uint32_t color) {
    if (fill) fills().push_back({std::move(fill), color});
}

namespace {

// Equal fills may be listed side by side; the one added first is found first.
std::vector<Fill>::iterator find(platform::Int width, platform::Int height, uint32_t color) {
    std::vector<Fill>& all = fills();
    return std::find_if(all.begin(), all.end(), [&](const Fill& f) {
        return f.color == color && f.bitmap->get_width() == width && f.bitmap->get_height() == height;
    });
}

}  // namespace

const platform::BitmapData* VxPreparedFills::peek(platform::Int width, platform::Int height, uint32_t color) {
    auto it = find(width, height, color);
    // The pointer is borrowed: it holds no reference of its own.
    return it == fills().end() ? nullptr : it->bitmap.get();
}

platform::Ref<platform::BitmapData> VxPreparedFills::take(platform::Int width, platform::Int height,
                                                          uint32_t color) {
    std::vector<Fill>& all = fills();
    auto it = find(width, height, color);
    if (it == all.end()) return nullptr;
    // Moved out first, because erase destroys the entry.
    platform::Ref<platform::BitmapData> taken = std::move(it->bitmap);
    all.erase(it);
    return taken;
}

void VxPreparedFills::withdraw(const platform::BitmapData* fill) {
    std::erase_if(fills(), [fill](const Fill& f) { return f.bitmap.get() == fill; });
}

size_t VxPreparedFills::count() { return fills().size(); }

void VxPreparedFills::clear() { fills().clear(); }

}  // namespace vexel
