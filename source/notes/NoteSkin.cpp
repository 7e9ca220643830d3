/*
 * Chooses a note's image, lane animations, size and opacity from its style, skin and type.
 * applyLook picks a frame set and loaders for heads and holds; sheetLook runs them, except in the
 * "normal" style, which uses an atlas. Grids, atlases and messages already traced sit in one cache
 * shared by the notes until clearCache, while the animation sets hold frame numbers and stay for
 * the run. setUpSustain must follow the look, because it plays the hold animations and measures
 * the sprite's width.
 */
#include "source/notes/NoteSkin.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <memory>
#include <unordered_set>
#include <vector>

#include "platform/assets/AssetType.h"
#include "platform/core/Ascii.h"
#include "platform/core/Num.h"
#include "platform/core/Trace.h"
#include "source/data/AssetName.h"
#include "source/data/Conductor.h"
#include "source/data/PlayHandOver.h"
#include "source/data/SaveValue.h"
#include "source/data/Song.h"
#include "source/notes/Note.h"
#include "source/notes/NoteKind.h"
#include "source/notes/NotePath.h"
#include "source/notes/PixelZoom.h"
#include "source/shell/Paths.h"
#include "vexel/VxG.h"
#include "vexel/VxState.h"
#include "vexel/animation/VxAnimationSet.h"
#include "vexel/graphics/VxGraphic.h"
#include "vexel/graphics/frames/VxAtlasFrames.h"
#include "vexel/graphics/frames/VxFramesCollection.h"
#include "vexel/system/frontEnds/BitmapFrontEnd.h"
#include "vexel/util/VxClass.h"

namespace game {

namespace {

using FrameList = vexel::VxAnimation::FrameList;

// [SECTION] Frame sets

// The frames of each lane (purple, blue, green, red). One-frame animations run at the engine's
// default rate, four-frame ones at 12 frames a second; all loop. The lists are shared by
// every note that shows them.
struct FrameSet {
    FrameList lanes[4];
    Float rate = 30;
    // The lane animations as a set shared by the notes, alone and followed by the holds;
    // made on first use.
    mutable std::shared_ptr<const vexel::VxAnimationSet> heads, headsAndHolds;
};

FrameList listOf(std::initializer_list<Int> frames) { return std::make_shared<std::vector<Int>>(frames); }

// One frame for each lane, counted up from first: perLane(4) gives purple 4, blue 5, green 6 and
// red 7.
FrameSet perLane(Int first) {
    FrameSet s;
    for (Int lane = 0; lane < 4; ++lane) s.lanes[lane] = listOf({first + lane});
    return s;
}

// The four lanes point to one shared list, so changing it through one lane would change the
// others.
FrameSet sameForAll(std::initializer_list<Int> frames) {
    FrameSet s;
    FrameList list = listOf(frames);
    for (FrameList& l : s.lanes) l = list;
    s.rate = frames.size() > 1 ? 12 : 30;
    return s;
}

// The numbers index the grid of whichever sheet is loaded, so equal ranges need not mean equal
// pictures: skinHeads and holdEnds both use 4 to 7, but the heads come from a 17 by 17 grid and
// the ends from a hold sheet.
struct FrameSets {
    FrameSet skinHeads = perLane(4);
    FrameSet holdEnds = perLane(4);
    FrameSet holdPieces = perLane(0);
    FrameSet type2 = perLane(0);
    FrameSet hardType2 = perLane(4);
    FrameSet type3 = perLane(16);
    FrameSet hardType5 = sameForAll({12});
    FrameSet type5 = sameForAll({12, 13, 14, 15});
    FrameSet animatedSpecial = sameForAll({20, 21, 22, 23});
    FrameSet type13OffPlay = sameForAll({28, 29, 30, 31});
    FrameSet type14OffPlay = sameForAll({32, 33, 34, 35});
    FrameSet type15OffPlay = sameForAll({24, 25, 26, 27});
    FrameSet duo78 = perLane(24);
    FrameSet duo911 = perLane(40);
};

// The object is const, yet headSet can still fill the mutable slots inside it on first use.
const FrameSets& sets() {
    static const FrameSets s;
    return s;
}

// The twelve animation names, kept as strings once so that adding them builds no text.
struct Names {
    String scroll[4] = {"purpleScroll", "blueScroll", "greenScroll", "redScroll"};
    String holdEnd[4] = {"purpleholdend", "blueholdend", "greenholdend", "redholdend"};
    String holdPiece[4] = {"purplehold", "bluehold", "greenhold", "redhold"};
};

const Names& names() {
    static const Names n;
    return n;
}

// Taking the names as an array of exactly four makes the compiler refuse a list of another length,
// which the loop relies on.
void addLanes(vexel::VxAnimationSet& to, const String (&laneNames)[4], const FrameSet& set) {
    for (Int lane = 0; lane < 4; ++lane) to.add(laneNames[lane], set.lanes[lane], set.rate, true);
}

void addHolds(vexel::VxAnimationSet& to) {
    addLanes(to, names().holdEnd, sets().holdEnds);
    addLanes(to, names().holdPiece, sets().holdPieces);
}

// The lane animations of the heads, then (withHolds) the hold ends and pieces.
const std::shared_ptr<const vexel::VxAnimationSet>& headSet(const FrameSet& heads, bool withHolds) {
    // A reference to the slot, not a copy, so that the assignment below is kept in the frame set.
    // Returning it by reference is sound because the frame sets passed here belong to the static
    // in sets().
    std::shared_ptr<const vexel::VxAnimationSet>& slot = withHolds ? heads.headsAndHolds : heads.heads;
    if (!slot) {
        auto set = std::make_shared<vexel::VxAnimationSet>();
        addLanes(*set, names().scroll, heads);
        if (withHolds) addHolds(*set);
        slot = std::move(set);
    }
    return slot;
}

// The hold frames do not depend on style or type, so a single set serves the pieces whose hold
// sheet loaded.
const std::shared_ptr<const vexel::VxAnimationSet>& holdSet() {
    static const std::shared_ptr<const vexel::VxAnimationSet> set = [] {
        auto s = std::make_shared<vexel::VxAnimationSet>();
        addHolds(*s);
        return s;
    }();
    return set;
}

void addSet(vexel::VxSprite& sprite, const std::shared_ptr<const vexel::VxAnimationSet>& set) {
    if (sprite.animation) sprite.animation->addSet(set);
}

// [SECTION] Sheets and atlases

bool alive(const vexel::VxGraphic* g) { return g && g->key && g->bitmap && !g->bitmap->get_disposed(); }

// A grid cut from a sheet, by image key and frame size.
struct Sheet {
    // The key as loadSheet joins it, without the "images/" in front and the ".png" behind.
    String key;
    Int frameWidth = 0, frameHeight = 0;
    Ref<vexel::VxGraphic> graphic;
    Ref<vexel::VxFramesCollection> frames;
};

// An atlas by key, with the frame list of every prefix the look asks for.
struct Atlas {
    String key;
    Ref<vexel::VxAtlasFrames> frames;
    // The prefix animations found, shared by the notes.
    std::shared_ptr<const vexel::VxAnimationSet> animations;
};

struct Caches {
    std::vector<Sheet> sheets;
    std::vector<Atlas> atlases;
    std::unordered_set<String> traced;
};

Caches& caches() {
    static Caches c;
    return c;
}

// The frames must also still belong to the graphic stored beside them; otherwise the grid is cut
// again.
bool sheetLive(const Sheet& s) {
    return alive(s.graphic.get()) && s.frames && s.frames->parent.get() == s.graphic.get();
}

// Sets the cached grid on the sprite, or cuts and caches it; false when the image is missing.
bool useGraphic(vexel::VxSprite& sprite, const Ref<vexel::VxGraphic>& graphic, Int frameWidth,
                Int frameHeight, Sheet* entry) {
    if (!graphic) return false;
    sprite.loadGraphic(graphic, true, frameWidth, frameHeight);
    // Checks the sprite itself, so a load that left it without frames or with another graphic
    // counts as missing and is not cached.
    if (!sprite.get_frames() || sprite.get_graphic() != graphic) return false;
    // The fixed hardcore sheets pass no entry, as NotePath already tracks their graphics.
    if (entry) {
        entry->graphic = graphic;
        entry->frames = sprite.get_frames();
    }
    return true;
}

// The atlas animations and the frame-name prefixes they are made of.
struct AtlasAnimation {
    // Refers into the static names(), which lives as long as this table.
    const String& name;
    const char* prefix;
};

const std::vector<AtlasAnimation>& atlasAnimations() {
    static const std::vector<AtlasAnimation> a = [] {
        const Names& n = names();
        // The prefixes are compared with the frame names in the atlas, so changing a letter
        // changes which frames are found. The 0 that ends the head prefixes keeps them apart from
        // the holds: "green0" does not match a name starting with "green hold".
        return std::vector<AtlasAnimation>{
            {n.scroll[2], "green0"},
            {n.scroll[3], "red0"},
            {n.scroll[1], "blue0"},
            {n.scroll[0], "purple0"},
            {n.holdEnd[0], "pruple end hold"},
            {n.holdEnd[2], "green hold end"},
            {n.holdEnd[3], "red hold end"},
            {n.holdEnd[1], "blue hold end"},
            {n.holdPiece[0], "purple hold piece"},
            {n.holdPiece[2], "green hold piece"},
            {n.holdPiece[3], "red hold piece"},
            {n.holdPiece[1], "blue hold piece"},
        };
    }();
    return a;
}

// The atlas of the default library with the twelve prefix animations.
void loadAtlas(vexel::VxSprite& sprite, const String& key) {
    Caches& c = caches();
    auto it = std::find_if(c.atlases.begin(), c.atlases.end(), [&](const Atlas& a) { return a.key == key; });
    // An entry whose graphic has died is dropped and then built anew like one never seen. Setting
    // the iterator to end() is needed because erase may have moved the entries.
    if (it != c.atlases.end() && !(it->frames && alive(it->frames->parent.get()))) {
        c.atlases.erase(it);
        it = c.atlases.end();
    }
    if (it == c.atlases.end()) {
        Ref<vexel::VxAtlasFrames> frames = Paths::getSparrowAtlas(key);
        if (!frames) {
            NoteSkin::traceMissing("Note atlas \"" + key + "\"");
            // The sprite keeps whatever frames it had; nothing is cached, so the next note tries
            // again.
            return;
        }
        // The frames go on first because addByPrefix searches the frames the sprite has at that
        // moment.
        sprite.set_frames(frames);
        Atlas a;
        a.key = key;
        a.frames = frames;
        auto set = std::make_shared<vexel::VxAnimationSet>();
        // The bound is the length of the atlasAnimations table, so both must change together.
        for (size_t i = 0; i < 12; ++i) {
            const AtlasAnimation& animation = atlasAnimations()[i];
            sprite.animation->addByPrefix(animation.name, animation.prefix);
            // The first note to use the atlas finds the animations by prefix; their frame lists
            // are collected here so that later notes skip the search. A prefix that gave no
            // animation is left out of the shared set.
            if (Ref<vexel::VxAnimation> added = sprite.animation->getByName(animation.name))
                set->add(animation.name, added->frames);
        }
        a.animations = std::move(set);
        c.atlases.push_back(std::move(a));
        return;
    }
    sprite.set_frames(it->frames);
    addSet(sprite, it->animations);
}

// [SECTION] Sizes and the hold set-up

void pixelSize(Note& note) {
    // The target width is taken from the current width, so the frames must be loaded before this
    // runs, and running it twice would enlarge the note twice. The hitbox follows the new scale
    // only after updateHitbox.
    note.setGraphicSize(platform::num::toInt(note.get_width() * PixelZoom::factor));
    note.updateHitbox();
}

void shaderOff(Note& note) {
    // Lanes below 0 have no palette handle.
    if (note.rgbShader) note.rgbShader->set_enabled(false);
}

// Heads from the sheet, holds over them for a sustain piece. A piece whose hold sheet loads
// never shows its heads (the hold sheet replaces them), so they are only put on when it does
// not: then the piece keeps the head sheet with both sets, as loading one after the other gives.
template <class LoadHeads, class LoadHolds>
void sheetLook(Note& note, const FrameSet& heads, LoadHeads loadHeads, LoadHolds loadHolds,
               bool recordHeight) {
    if (note.isSustainNote) {
        // The loader's result decides which animations fit: on success the sprite shows the hold
        // sheet, where the head frame numbers would mean other pictures.
        if (loadHolds()) {
            addSet(note, holdSet());
        } else {
            loadHeads();
            addSet(note, headSet(heads, true));
        }
        note.multAlpha = 0.6;
        note.set_alpha(0.6);
        note.copyAngle = false;
        // The frame height before scaling: 6 with a hold sheet cut 6 high, or 17 when the piece
        // fell back to a 17 by 17 head sheet.
        if (recordHeight) note.originalHeightForCalcs = note.frameHeight;
    } else {
        loadHeads();
        addSet(note, headSet(heads, false));
    }
    pixelSize(note);
}

bool onPlayScreen() {
    vexel::VxState* state = vexel::VxG::get_state();
    if (!state) return false;
    const String& cls = vexel::VxClass::of(*state).name();
    // Only the part after the last dot counts, in lower case, so "game.PlayState" and "PlayState"
    // both match.
    const size_t dot = cls.rfind('.');
    return platform::ascii::lower(dot == String::npos ? cls : cls.substr(dot + 1)) == "playstate";
}

bool isFunkyOrNormal(const String& skin) { return skin == "funky" || skin == "normal"; }

// The scroll speed that stretches hold segments: the saved one unless it is 1, else the chart's.
Float scrollSpeed() {
    // A missing or non-numeric setting reads as its default, 1.
    Float speed = SaveValue::number("scrollSpeed").value_or(1.0);
    // A saved 1 means no choice of its own: saved 1 with a chart speed of 1.8 gives 1.8, while a
    // saved 2.5 wins over the chart. Without a song the result is 1.
    if (speed == 1) speed = PlayHandOver::game.song ? PlayHandOver::game.song->get_speed() : 1.0;
    // An infinite or NaN speed would otherwise end up in a sprite's scale.
    return std::isfinite(speed) ? speed : 1.0;
}

}  // namespace

// [SECTION] Names

bool NoteSkin::isValidSkin(std::string_view skin) {
    if (skin.empty()) return false;
    // The character is taken as unsigned char because isalnum is undefined for negative values.
    // Slashes and dots fail, so a skin name cannot lead into another folder.
    return std::all_of(skin.begin(), skin.end(),
                       [](unsigned char ch) { return std::isalnum(ch) || ch == '_' || ch == '-'; });
}

// Tests the key part by part between slashes: "noteSkins/funky" is checked as "noteSkins" and then
// "funky". A slash at the start or end, or two in a row, leaves an empty part and fails.
bool NoteSkin::isValidImageKey(std::string_view key) {
    if (key.empty()) return false;
    size_t start = 0;
    for (;;) {
        const size_t slash = key.find('/', start);
        const std::string_view part =
            key.substr(start, slash == std::string_view::npos ? slash : slash - start);
        if (!AssetName::isSafe(part) || part.empty()) return false;
        if (slash == std::string_view::npos) return true;
        start = slash + 1;
    }
}

// Each message is traced once until clearCache, because many notes may ask for the same missing
// image.
void NoteSkin::traceMissing(const String& what) {
    if (caches().traced.insert(what).second) VX_TRACE("NoteSkin", "load", what + " is missing");
}

// Drops only the references held here; sprites already showing a sheet keep their own. Messages
// traced before can then appear again.
void NoteSkin::clearCache() {
    Caches& c = caches();
    c.sheets.clear();
    c.atlases.clear();
    c.traced.clear();
}

bool NoteSkin::loadSheet(vexel::VxSprite& sprite, std::string_view folder, std::string_view name,
                         std::string_view suffix, Int frameWidth, Int frameHeight) {
    // The name comes in three pieces, such as "noteSkins/", "funky" and "Ends", so that a hit is
    // found without joining them into a new string. One image cut at two frame sizes makes two
    // entries.
    Caches& c = caches();
    const size_t length = folder.size() + name.size() + suffix.size();
    for (auto it = c.sheets.begin(); it != c.sheets.end(); ++it) {
        const String& k = it->key;
        // The length test must stay ahead of the compares: with equal lengths their start
        // positions lie within the key, whereas a position past the end would make compare throw.
        if (it->frameWidth != frameWidth || it->frameHeight != frameHeight || k.size() != length ||
            k.compare(0, folder.size(), folder) != 0 || k.compare(folder.size(), name.size(), name) != 0 ||
            k.compare(folder.size() + name.size(), suffix.size(), suffix) != 0)
            continue;
        if (sheetLive(*it)) {
            sprite.set_frames(it->frames);
            return true;
        }
        // erase invalidates the iterator, so the loop has to stop here. No second match can
        // follow, since an entry is added only after a search found none.
        c.sheets.erase(it);
        break;
    }
    String k;
    k.reserve(length);
    k.append(folder).append(name).append(suffix);
    // Tested before the key becomes part of a path. The cache search above needs no test, as
    // stored keys have passed this one.
    if (!isValidImageKey(k)) {
        traceMissing("Note image \"" + k + "\" (not a valid name)");
        return false;
    }
    const String id = Paths::getPath("images/" + k + ".png", platform::AssetType::IMAGE, "shared");
    Ref<vexel::VxGraphic> graphic = vexel::VxG::bitmap ? vexel::VxG::bitmap->add(id) : nullptr;
    Sheet entry;
    // A failed load stores nothing, so the image is tried again for the next note that wants it.
    if (!useGraphic(sprite, graphic, frameWidth, frameHeight, &entry)) {
        traceMissing("Note image \"" + id + "\"");
        return false;
    }
    entry.key = std::move(k);
    entry.frameWidth = frameWidth;
    entry.frameHeight = frameHeight;
    c.sheets.push_back(std::move(entry));
    return true;
}

// [SECTION] Looks

void NoteSkin::applyLook(Note& note, const std::optional<String>& style, const String& skin) {
    // The style picks the branch, the type picks frames and sheet within it, and the skin names
    // the sheets where the branch uses it. Named branches return at their end, so the code at the
    // bottom serves the remaining styles.
    const FrameSets& s = sets();
    const Int type = note.noteType;
    const bool validSkin = isValidSkin(skin);
    if (!validSkin) traceMissing("Note skin \"" + skin + "\" (not a valid name)");
    // Sheets named after the skin; an invalid skin loads nothing, as a missing image would.
    auto skinSheet = [&](const char* folder, const char* suffix, Int w, Int h) {
        // The note and skin are captured by reference, which holds because the loaders run before
        // applyLook returns. The folder, suffix and sizes are copied, since they are parameters of
        // the outer lambda and gone by then.
        return [&note, &skin, validSkin, folder, suffix, w, h] {
            return validSkin && loadSheet(note, folder, skin, suffix, w, h);
        };
    };
    auto sheet = [&note](const char* key, Int w, Int h) {
        return [&note, key, w, h] { return loadSheet(note, key, w, h); };
    };
    auto special = sheet("noteSkins/specialNotes", 17, 17);
    // A missing style reads as empty text here, but the tests below also check style itself, so it
    // ends in the last branch.
    const String styleName = style.value_or(String());

    if (style && (styleName == "hardcore" || styleName == "hardcoreNormal")) {
        const bool fixed = styleName == "hardcoreNormal";
        // Goes through NotePath, so these graphics are persistent and survive clearStoredMemory.
        // The grid is not put in the sheet cache.
        auto fixedSheet = [&note](const char* key, Int w, Int h) {
            return [&note, key, w, h] {
                return useGraphic(note, NotePath::image(key, String("shared")), w, h, nullptr);
            };
        };
        // The two loaders are lambdas of different types, so both are wrapped in std::function to
        // let one variable hold either.
        auto heads = fixed ? std::function<bool()>(fixedSheet("noteSkins/hardcore/funky", 17, 17))
                           : std::function<bool()>(skinSheet("noteSkins/hardcore/", "", 17, 17));
        auto holds = fixed ? std::function<bool()>(fixedSheet("noteSkins/hardcore/funkyEnds", 7, 6))
                           : std::function<bool()>(skinSheet("noteSkins/hardcore/", "Ends", 7, 6));
        // These three types take their heads from the special sheet, while their holds still
        // follow the skin or the fixed sheet.
        if (type == NoteKind::POISON || type == NoteKind::WITHER || type == NoteKind::SPECIAL) {
            shaderOff(note);
            sheetLook(note,
                      type == NoteKind::POISON   ? s.hardType2
                      : type == NoteKind::WITHER ? s.type3
                                                 : s.hardType5,
                      special, holds, true);
        } else {
            // The cache records every hand-out, also of heads that a piece's holds replace.
            if (fixed && note.isSustainNote) NotePath::image("noteSkins/hardcore/funky", String("shared"));
            sheetLook(note, s.skinHeads, heads, holds, true);
        }
        return;
    }
    if (style && styleName == "normal") {
        shaderOff(note);
        // Types 7 and 8 use the duo atlas, 9 and 11 the ZOLT one, and the rest the plain one; the
        // skin plays no part.
        loadAtlas(note, type == NoteKind::DUO || type == NoteKind::DUO_SECOND
                            ? String("noteSkins/duo_NOTE_assets")
                        : type == NoteKind::ZOLT || type == NoteKind::BOTH ? String("noteSkins/ZOLT_Notes")
                                                                           : String("NOTE_assets"));
        if (note.isSustainNote) {
            note.multAlpha = 0.6;
            note.set_alpha(0.6);
            note.copyAngle = false;
        }
        // This style scales by 0.7 in place of the pixel factor, so a width of 100 becomes 70.
        note.setGraphicSize(platform::num::toInt(note.get_width() * 0.7));
        note.updateHitbox();
        note.set_antialiasing(true);
        return;
    }
    if (style && styleName == "pixel") {
        // The hold sheets of "funky" and "normal" are cut 7 wide, those of other skins 17; the
        // height is 6 for both. A wrong width would shift the frame numbers onto other parts of
        // the image.
        auto holds = skinSheet("noteSkins/", "Ends", isFunkyOrNormal(skin) ? 7 : 17, 6);
        if (type == NoteKind::POISON || type == NoteKind::WITHER || type == NoteKind::SPECIAL) {
            shaderOff(note);
            sheetLook(note,
                      type == NoteKind::POISON   ? s.type2
                      : type == NoteKind::WITHER ? s.type3
                                                 : s.type5,
                      special, holds, true);
        } else if (type == NoteKind::ARROW || type == NoteKind::ARROW_TWO || type == NoteKind::ARROW_THREE) {
            shaderOff(note);
            // On the play screen the three arrow types share frames 20 to 23. Elsewhere each has
            // its own: type 13 uses 28 to 31, type 14 uses 32 to 35 and type 15 uses 24 to 27.
            const FrameSet& set = onPlayScreen()                ? s.animatedSpecial
                                  : type == NoteKind::ARROW     ? s.type13OffPlay
                                  : type == NoteKind::ARROW_TWO ? s.type14OffPlay
                                                                : s.type15OffPlay;
            sheetLook(note, set, special, holds, true);
        } else {
            sheetLook(note, s.skinHeads, skinSheet("noteSkins/", "", 17, 17), holds, true);
        }
        return;
    }
    if (style && styleName == "borinsDuo") {
        shaderOff(note);
        const bool duoType = type == NoteKind::DUO || type == NoteKind::DUO_SECOND ||
                             type == NoteKind::ZOLT || type == NoteKind::BOTH;
        // Both choices come from the same lambda and so share one type; no std::function is needed
        // here.
        auto holds = duoType ? sheet("noteSkins/borinsDuoEnds", 7, 6) : sheet("noteSkins/normalEnds", 7, 6);
        const FrameSet& set = type == NoteKind::DUO || type == NoteKind::DUO_SECOND ? s.duo78
                              : type == NoteKind::ZOLT || type == NoteKind::BOTH    ? s.duo911
                                                                                    : s.skinHeads;
        // The false leaves originalHeightForCalcs at the value it had, unlike the other sheet
        // styles.
        sheetLook(note, set, sheet("noteSkins/borinsDuo", 17, 17), holds, false);
        return;
    }
    // Any other style, and none.
    auto holds = skinSheet("noteSkins/", "Ends", 7, 6);
    // This branch does not ask for the screen: the arrow types listed here show frames 20 to 23
    // wherever the note is.
    if (type == NoteKind::POISON || type == NoteKind::WITHER || type == NoteKind::SPECIAL ||
        type == NoteKind::ARROW || type == NoteKind::ARROW_TWO) {
        shaderOff(note);
        const FrameSet& set = type == NoteKind::POISON    ? s.type2
                              : type == NoteKind::WITHER  ? s.type3
                              : type == NoteKind::SPECIAL ? s.type5
                                                          : s.animatedSpecial;
        sheetLook(note, set, special, holds, true);
    } else {
        sheetLook(note, s.skinHeads, skinSheet("noteSkins/", "", 17, 17), holds, true);
    }
}

void NoteSkin::setUpSustain(Note& note, const String& skin) {
    // Repeats what the sustain looks set, so the values hold whichever branch of applyLook ran.
    note.multAlpha = 0.6;
    note.set_alpha(0.6);
    note.copyAngle = false;
    const bool centred = isFunkyOrNormal(skin);
    // Adds half the width before the hold end is shown, and takes off half the width measured
    // afterwards. The net shift is half the difference of the two widths, plus the 30 added below.
    if (centred) {
        const Float half = note.get_width() / 2;
        note.offsetX += half;
        note.set_x(note.x + half);
    }
    const Int lane = note.noteData;
    // A lane outside 0 to 3 has no animation name, so the current frame stays.
    if (lane >= 0 && lane < 4) note.animation->play(names().holdEnd[lane]);
    note.updateHitbox();
    if (centred) {
        const Float half = note.get_width() / 2;
        note.offsetX -= half;
        note.set_x(note.x - half);
        note.set_x(note.x + 30);
        note.offsetX += 30;
    }
    // A piece without a previous note is its own previous note, and so is stretched itself.
    Note& prev = note.get_prevNote();
    // Each piece starts as an end, and the next piece turns it into a middle: of three pieces, the
    // first two become middles and the last keeps its end. A head before the first piece is left
    // alone.
    if (prev.isSustainNote) {
        const Int prevLane = prev.noteData;
        if (prevLane >= 0 && prevLane < 4) prev.animation->play(names().holdPiece[prevLane]);
        // With a stepCrochet of 150 and a speed of 2 the factor is 1.5 × 1.5 × 2 = 4.5, so a y
        // scale of 6 becomes 27. It multiplies the present scale, so a second run for the same
        // note would stretch the previous piece again.
        prev.scale->set_y(prev.scale->y * (Conductor::stepCrochet / 100 * 1.5 * scrollSpeed()));
        prev.updateHitbox();
    }
    // Adds the whole offset, including any set before this call. For a centred skin with x 100,
    // offset 0 and an unchanged width, the steps above give x 130 and offset 30, and this line
    // makes x 160.
    note.set_x(note.x + note.offsetX);
}

}  // namespace game
