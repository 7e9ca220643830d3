#include "source/play/SustainClip.h"

#include <algorithm>
#include <vector>

#include "source/notes/Note.h"
#include "vexel/math/VxRect.h"

namespace game::sustainClip {

namespace {

// More than four lanes ever hold at once; extra ones given back are let go.
constexpr size_t KEPT = 64;

std::vector<platform::Ref<vexel::VxRect>>& rects() {
    // Never destroyed: rectangles are shared engine objects, which outlive the statics' order.
    static auto* spare = new std::vector<platform::Ref<vexel::VxRect>>();
    return *spare;
}

}  // namespace

platform::Ref<vexel::VxRect> take() {
    std::vector<platform::Ref<vexel::VxRect>>& spare = rects();
    if (spare.empty()) return platform::makeRef<vexel::VxRect>();
    platform::Ref<vexel::VxRect> r = std::move(spare.back());
    spare.pop_back();
    return r;
}

void giveBack(Note& note) {
    if (!note.clipRect) return;
    if (note.clipRect->refCount() == 1) {
        std::vector<platform::Ref<vexel::VxRect>>& spare = rects();
        if (spare.size() < spare.capacity()) spare.push_back(note.clipRect);
    }
    note.clipRect = nullptr;
}

void prepare(size_t count) {
    std::vector<platform::Ref<vexel::VxRect>>& spare = rects();
    spare.reserve(KEPT);
    while (spare.size() < std::min(count, KEPT)) spare.push_back(platform::makeRef<vexel::VxRect>());
}

}  // namespace game::sustainClip
