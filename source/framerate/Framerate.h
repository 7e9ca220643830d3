#pragma once

#include <vector>

#include "platform/core/RefCounted.h"
#include "platform/core/Types.h"
#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Sprite.h"
#include "vexel/math/VxPoint.h"

namespace game {

using platform::makeRef;
using platform::Ref;

class FramerateCategory;
class FramerateCounter;
class BuildInfo;
class MemoryCounter;
class ConductorInfo;
class VexelInfo;
class SystemInfo;

// The statistics panel: the frame-rate, build, memory, song-clock, engine and system
// sections stacked near the window's top left. One per process; whoever makes it adds it
// to a display list, and it refreshes itself on every "enterFrame" while on a stage.
class Framerate : public platform::Sprite {
public:
    // Throws Error("Cannot create another instance") when a panel exists. Gathers the
    // system facts (platform::SystemInfo::current) on first use.
    Framerate();
    ~Framerate() override;

    static inline Framerate* instance = nullptr;
    static inline FramerateCounter* fpsCounter = nullptr;
    static inline BuildInfo* buildInfo = nullptr;
    static inline MemoryCounter* memoryCounter = nullptr;
    static inline ConductorInfo* conductorInfo = nullptr;
    static inline VexelInfo* vexelInfo = nullptr;
    static inline SystemInfo* systemInfo = nullptr;
    // Shift of the whole panel.
    static const Ref<vexel::VxPoint>& offset();
    // A bundled monospace font (never a system font path).
    static inline const platform::String fontName = "VCR OSD Mono";
    // The one opaque black pixel every band scales.
    static const Ref<platform::BitmapData>& bandPixel();

    Ref<platform::Bitmap> bgSprite;
    // Extra sections laid out below the panel each frame; nothing adds to it here.
    std::vector<Ref<FramerateCategory>> categories;
    platform::DisplayObject* lastAddedSprite = nullptr;

    // Places spr below the section placed before it (the first at y 4) and adds it on top.
    void addToList(platform::DisplayObject* spr);
    void addCategory(FramerateCategory* category);
    // One frame's layout (milliseconds since the last frame).
    void enterFrame(platform::Int deltaTime);

private:
    // The sections, owned here; the statics above point into them.
    std::vector<Ref<platform::DisplayObject>> sections_;
    platform::Int lastTimer_ = 0;
    bool hooked_ = false;
};

}  // namespace game
