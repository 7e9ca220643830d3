#pragma once

#include <map>
#include <optional>
#include <vector>

#include "platform/core/RefCounted.h"
#include "platform/core/Types.h"
#include "vexel/graphics/VxGraphic.h"
#include "vexel/graphics/frames/VxAtlasFrames.h"

namespace vexel {
class VxPropertyRegistry;
}

namespace game {

using platform::Ref;
using platform::String;

// Note images loaded once and kept for the rest of the run: a graphic handed out here is
// persistent, so state switches keep it, and clearStoredMemory drops every other cached
// graphic but these. An asset id is Paths::getPath of "images/" + key + ".png" (IMAGE).
class NotePath {
public:
    // Ids handed out since the last clean-up, one entry per hand-out.
    static inline std::vector<String> localTrackedAssets;
    // Every graphic loaded here by id; entries are never removed.
    static inline std::map<String, Ref<vexel::VxGraphic>> currentTrackedAssets;

    // The tracked graphic of the image, or null (with a trace) when no library has it.
    static Ref<vexel::VxGraphic> returnGraphic(const String& key, const std::optional<String>& library);
    static Ref<vexel::VxGraphic> image(const String& key, const std::optional<String>& library) {
        return returnGraphic(key, library);
    }
    // A Sparrow atlas on the tracked graphic with "images/" + key + ".xml" (TEXT).
    static Ref<vexel::VxAtlasFrames> getSparrowAtlas(const String& key, const std::optional<String>& library);
    // Removes and destroys every cached graphic that is not tracked here, then forgets the
    // hand-outs. The argument changes nothing.
    static void clearStoredMemory(bool cleanUnused = false);

    // The functions and both statics by name (class "NotePath").
    static const vexel::VxPropertyRegistry& staticProperties();
};

}  // namespace game
