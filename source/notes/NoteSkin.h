#pragma once

#include <optional>
#include <string_view>

#include "platform/core/Types.h"

namespace vexel {
class VxGraphic;
class VxSprite;
}  // namespace vexel

namespace game {

class Note;
using platform::Float;
using platform::Int;
using platform::String;

// How a note looks: the rules that pick its sheet or atlas, the frames of each lane, its size
// and whether the lane palette recolours it, by style, note type and skin; and the set-up that
// turns a sustain piece into a hold end and stretches the piece before it into a hold segment.
//
// Sheets are grids of the "shared" library cut once per sheet and frame size; atlases are read
// once and each prefix's frame list is found once, so building a chart's notes re-cuts and
// re-scans nothing. A sheet that is missing, or a skin whose name is not a plain name, leaves the
// note without frames (the engine then draws its placeholder), with one trace line per name.
class NoteSkin {
public:
    // Letters, digits, "_" and "-", at least one: a skin name may become part of a path.
    static bool isValidSkin(std::string_view skin);
    // An image key below "images/": "/"-separated names that pass the asset-name check.
    static bool isValidImageKey(std::string_view key);

    // The look of the style (none: no style, which matches no rule) for the note's type, lane
    // and sustain flag, with the singer's skin.
    static void applyLook(Note& note, const std::optional<String>& style, const String& skin);
    // After the lane placement: hold end, alpha, centring and the stretching of the previous
    // piece by the scroll speed.
    static void setUpSustain(Note& note, const String& skin);

    // Loads "images/<key>.png" of the shared library as a grid of frames through the sheet
    // cache; false, with one trace per key, when the key is unsafe or the image missing. The
    // key is given in up to three pieces (folder, name, suffix), joined only on a cache miss.
    static bool loadSheet(vexel::VxSprite& sprite, std::string_view key, Int frameWidth, Int frameHeight) {
        return loadSheet(sprite, key, {}, {}, frameWidth, frameHeight);
    }
    static bool loadSheet(vexel::VxSprite& sprite, std::string_view folder, std::string_view name,
                          std::string_view suffix, Int frameWidth, Int frameHeight);
    // Traces "<what> is missing" the first time for each name.
    static void traceMissing(const String& what);
    // Forgets the cached sheets, atlases and traced names (the graphics stay in the engine's cache).
    static void clearCache();
};

}  // namespace game
