/*
 * Builds the statistics panel and drives its layout. The constructor creates the sections in
 * stacking order, holds a reference to each in sections_ and publishes raw pointers through the
 * statics. An ENTER_FRAME listener then measures the time step and calls enterFrame while the
 * panel is on a stage. Each pass updates the sections before it positions them, because the layout
 * reads the widths and heights that the new texts produce.
 */
#include "source/framerate/Framerate.h"

#include <algorithm>

#include "platform/core/Clock.h"
#include "platform/core/Error.h"
#include "platform/core/Event.h"
#include "source/framerate/BuildInfo.h"
#include "source/framerate/ConductorInfo.h"
#include "source/framerate/FramerateCategory.h"
#include "source/framerate/FramerateCounter.h"
#include "source/framerate/MemoryCounter.h"
#include "source/framerate/SystemInfo.h"
#include "source/framerate/VexelInfo.h"

namespace game {

// The reference is const but the point is not, so a caller shifts the panel by changing its x and
// y. The next enterFrame applies it: an offset of (5, 3) puts the panel at (15, 5).
const Ref<vexel::VxPoint>& Framerate::offset() {
    static const Ref<vexel::VxPoint> point = makeRef<vexel::VxPoint>(0, 0);
    return point;
}

// Made on first use and shared. As the bitmap measures 1 by 1, a band's scale is its size in
// pixels: scaleX 200 draws it 200 wide.
const Ref<platform::BitmapData>& Framerate::bandPixel() {
    static Ref<platform::BitmapData> pixel;
    if (!pixel) pixel = makeRef<platform::BitmapData>(1, 1, true, 0xFF000000u);
    return pixel;
}

Framerate::Framerate() {
    // Checked before the assignment, so a refused second panel leaves the first one's pointer in
    // place.
    if (instance) throw platform::Error("Cannot create another instance");
    instance = this;
    set_x(10);
    set_y(2);
    bgSprite = makeRef<platform::Bitmap>(bandPixel());
    bgSprite->set_alpha(0);
    addChild(bgSprite);

    // The static gets a plain pointer while sections_ keeps the reference that holds the section
    // alive. The order of the calls below sets the stacking order.
    auto place = [this](auto section, auto*& field) {
        field = section.get();
        sections_.push_back(section);
        addToList(section.get());
    };
    place(makeRef<FramerateCounter>(), fpsCounter);
    place(makeRef<BuildInfo>(), buildInfo);
    place(makeRef<MemoryCounter>(), memoryCounter);
    place(makeRef<ConductorInfo>(), conductorInfo);
    place(makeRef<VexelInfo>(), vexelInfo);
    place(makeRef<SystemInfo>(), systemInfo);

    addEventListener(platform::Event::ENTER_FRAME, [this](platform::Event&) {
        const platform::Int now = platform::getTimer();
        // The first event has no earlier reading and yields 0; later ones yield the difference,
        // such as 1016 - 1000 = 16. The reading is stored off stage too, so a panel that returns
        // does not get its whole absence as one step.
        const platform::Int dt = hooked_ ? now - lastTimer_ : 0;
        lastTimer_ = now;
        hooked_ = true;
        // Only a panel on a stage refreshes.
        if (get_stage()) enterFrame(dt);
    });
}

Framerate::~Framerate() {
    if (instance != this) return;
    // The statics point into this panel: clear them with it.
    instance = nullptr;
    fpsCounter = nullptr;
    buildInfo = nullptr;
    memoryCounter = nullptr;
    conductorInfo = nullptr;
    vexelInfo = nullptr;
    systemInfo = nullptr;
}

void Framerate::addToList(platform::DisplayObject* spr) {
    spr->set_x(0);
    // A section at y 4 with height 20 puts the next one at 24. The height is the one at the time
    // of adding.
    spr->set_y(lastAddedSprite ? lastAddedSprite->get_y() + lastAddedSprite->get_height() : 4);
    lastAddedSprite = spr;
    addChild(spr);
}

void Framerate::addCategory(FramerateCategory* category) { addToList(category); }

void Framerate::enterFrame(platform::Int deltaTime) {
    set_alpha(1);
    if (fpsCounter) fpsCounter->enterFrame(deltaTime);
    if (memoryCounter) memoryCounter->enterFrame(deltaTime);
    if (conductorInfo) conductorInfo->enterFrame(deltaTime);
    if (vexelInfo) vexelInfo->enterFrame(deltaTime);
    if (systemInfo) systemInfo->enterFrame(deltaTime);
    bgSprite->set_alpha(0);
    const vexel::VxPoint& off = *offset();
    set_x(off.x + 10);
    set_y(off.y + 2);
    // Cancels the panel's own x: with the panel at 10, the band starts at local -10, the parent's
    // left edge.
    bgSprite->set_x(-get_x());
    // As the layout has always done: the band's y follows the offset's x.
    bgSprite->set_y(off.x);
    if (fpsCounter && memoryCounter) {
        // The margin counts on both sides: x 10 and a widest counter of 120 give 140.
        bgSprite->set_scaleX(2 * get_x() + std::max(fpsCounter->get_width(), memoryCounter->get_width()));
        bgSprite->set_scaleY(memoryCounter->get_y() + memoryCounter->get_height());
    }
    if (conductorInfo && vexelInfo && systemInfo) {
        // Recomputed each frame because the texts above can change height. Vexel info goes first,
        // as the system section is placed from its new y.
        vexelInfo->set_y(conductorInfo->get_y() + conductorInfo->get_height() + 10);
        systemInfo->set_y(vexelInfo->get_y() + vexelInfo->get_height() + 10);
    }
    // Measured after the moves above. From there each category sets the start of the next: one at
    // 300 with height 50 leads to 354.
    platform::Float next = get_height() + 4;
    for (const Ref<FramerateCategory>& category : categories) {
        category->set_alpha(1);
        category->set_x(fpsCounter ? fpsCounter->get_x() : 0);
        category->set_y(next);
        next = category->get_y() + category->get_height() + 4;
    }
}

}  // namespace game
