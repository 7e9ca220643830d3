/*
 * Builds the notes of a song, decides in each frame whether they can be hit or were missed, and
 * exposes them to scripts by name. create makes a note and init gives it its link, time, palette,
 * look and lane, in that order. appendSustainTrail calls create once per piece, and each piece
 * holds a counted reference to the one before it; update follows that link to pass an opponent's
 * hit along the trail. Lane palettes sit in one static list, filled on demand and shared by the
 * notes of a lane.
 */
#include "source/notes/Note.h"

#include <cmath>
#include <utility>

#include "platform/core/Error.h"
#include "platform/core/Num.h"
#include "platform/core/Trace.h"
#include "source/data/Conductor.h"
#include "source/data/PlayHandOver.h"
#include "source/data/SaveValue.h"
#include "source/data/Song.h"
#include "source/notes/NoteSkin.h"
#include "source/shell/GameConfig.h"
#include "vexel/util/VxPropertyRegistry.h"

namespace game {

// [SECTION] Lane palettes

Ref<RGBPalette> Note::initializeGlobalRGBShader(Int lane) {
    if (lane < 0 || lane > MAX_PALETTE_LANE) return nullptr;
    const size_t i = static_cast<size_t>(lane);
    // Lanes skipped by the growth stay null until they are asked for: lane 3 on an empty list
    // makes four entries and fills just the last.
    if (globalRgbShaders.size() <= i) globalRgbShaders.resize(i + 1);
    if (!globalRgbShaders[i]) {
        auto palette = platform::makeRef<RGBPalette>();
        // A lane past the rows of arrowRGB keeps the colours a new RGBPalette starts with.
        if (i < GameConfig::arrowRGB.size()) {
            const GameConfig::ColorTriple& row = GameConfig::arrowRGB[i];
            palette->set_r(VxColor(row[0]));
            palette->set_g(VxColor(row[1]));
            palette->set_b(VxColor(row[2]));
        }
        globalRgbShaders[i] = std::move(palette);
    }
    return globalRgbShaders[i];
}

// Gives null outside lanes 0 to 3, and init then neither shifts the note nor plays an animation.
const char* Note::scrollAnimation(Int lane) {
    static const char* const names[4] = {"purpleScroll", "blueScroll", "greenScroll", "redScroll"};
    return lane >= 0 && lane < 4 ? names[lane] : nullptr;
}

// [SECTION] Construction

Note::Note() : vexel::VxSprite(0, 0) {}

// Takes over the link, then walks back while this chain is the sole owner. Each step moves the
// next link out before the piece is released, so its own destructor finds nothing to follow. The
// walk stops at the first note that something else still holds.
Note::~Note() {
    // A long trail would otherwise free each piece from inside the next one's destructor.
    Ref<Note> prev = std::move(_prevNote);
    while (prev && prev->refCount() == 1) prev = std::move(prev->_prevNote);
}

Ref<Note> Note::create(Float strumTime, Int noteData, Note* prevNote, bool sustainNote, Int noteType,
                       const String& noteSkin, const String& noteStyle, bool defaultSetup) {
    // A Ref owns the note before init hands out its pointer to the palette reference and to
    // NoteSkin.
    Ref<Note> note(new Note());
    Options o;
    o.prevNote = prevNote;
    o.sustainNote = sustainNote;
    o.noteType = noteType;
    o.noteSkin = noteSkin;
    o.noteStyle = noteStyle;
    o.defaultSetup = defaultSetup;
    note->init(strumTime, noteData, o);
    return note;
}

// A note given itself stores null, because a counted reference to itself would keep it from ever
// being freed.
Note* Note::set_prevNote(Note* note) {
    _prevNote = note == this ? nullptr : Ref<Note>(note);
    return &get_prevNote();
}

void Note::init(Float strumTime_, Int noteData_, const Options& o) {
    set_prevNote(o.prevNote);
    noteType = o.noteType;
    isSustainNote = o.sustainNote;
    if (o.defaultSetup) {
        // A new sprite starts at 0, 0, so this puts it at 50, -2000. The lane shift further down
        // is added to that.
        set_x(x + 50);
        set_y(y - 2000);
    }
    strumTime = strumTime_ < 0 ? 0 : strumTime_;
    noteData = noteData_;
    // Negative lanes and lanes above MAX_PALETTE_LANE get no rgbShader. For the others the
    // reference wraps the lane's shared palette, not a copy.
    if (noteData > -1)
        if (Ref<RGBPalette> palette = initializeGlobalRGBShader(noteData))
            rgbShader = platform::makeRef<RGBShaderReference>(this, std::move(palette));

    // Picks the style by precedence: "pixel" without the default setup, then a style other than
    // "default" from the caller, then the one the chart names. It stays unset when none of these
    // applies, for example with "default" and no chart loaded.
    std::optional<String> style;
    if (!o.defaultSetup) {
        style = "pixel";
    } else if (o.noteStyle != "default") {
        style = o.noteStyle;
    } else if (const Ref<Song>& chart = PlayHandOver::game.song) {
        // The chart's style when it names one: a text gives itself (an empty one after the
        // second look that tells it from a missing or null style).
        String named = chart->getString("noteStyle");
        if (!named.empty() || chart->isSet("noteStyle")) style = std::move(named);
    }
    NoteSkin::applyLook(*this, style, o.noteSkin);

    if (const char* scroll = scrollAnimation(noteData)) {
        // With a swagWidth of 112, lane 2 moves 224 to the right. This runs after applyLook, so
        // the animation is played on the finished look.
        set_x(x + swagWidth * noteData);
        animation->play(String(scroll));
    }
    // The flip is set before setUpSustain runs, so that step sees the final direction.
    if (o.sustainNote && SaveValue::flag("downscroll")) set_flipY(true);
    if (isSustainNote) NoteSkin::setUpSustain(*this, o.noteSkin);
}

// [SECTION] Sustain trails

Int Note::sustainPieceCount(Float sustainLength, Float stepCrochet) {
    // A length or step that is zero, negative, infinite or not a number gives no pieces, which
    // also rules out a division by zero.
    if (!(std::isfinite(sustainLength) && std::isfinite(stepCrochet) && sustainLength > 0 && stepCrochet > 0))
        return 0;
    // A remainder shorter than one step is dropped: 500 ms at 150 ms per step gives 3 pieces.
    const Float pieces = std::floor(sustainLength / stepCrochet);
    // Compared as a Float before the conversion, so a huge quotient never reaches toInt.
    if (pieces > MAX_SUSTAIN_PIECES) {
        VX_TRACE("Note", "sustainPieceCount",
                 "a sustain of " + platform::num::toString(sustainLength) + " ms would make " +
                     platform::num::toString(pieces) + " pieces; it is cut to " +
                     platform::num::toString(MAX_SUSTAIN_PIECES));
        return MAX_SUSTAIN_PIECES;
    }
    return platform::num::toInt(pieces);
}

// Adds the pieces to out in time order; the head itself is not added. A head at 1000 ms with a
// step of 150 ms and a length of 450 ms gets pieces at 1150, 1300 and 1450.
void Note::appendSustainTrail(Note& head, Float sustainLength, Float stepCrochet, const String& noteSkin,
                              const String& noteStyle, std::vector<Ref<Note>>& out) {
    const Int pieces = sustainPieceCount(sustainLength, stepCrochet);
    out.reserve(out.size() + static_cast<size_t>(pieces));
    Note* previous = &head;
    for (Int i = 0; i < pieces; ++i) {
        // The first piece links to the head and each later one to the piece before it, which is
        // what lets update pass a hit down the trail.
        Ref<Note> piece = create(head.strumTime + stepCrochet * (i + 1), head.noteData, previous, true,
                                 head.noteType, noteSkin, noteStyle);
        // create takes no mustPress, so the side is copied from the head afterwards.
        piece->mustPress = head.mustPress;
        previous = piece.get();
        out.push_back(std::move(piece));
    }
}

// [SECTION] Per frame

void Note::update(Float elapsed) {
    vexel::VxSprite::update(elapsed);
    // Overwrites the sprite's angle in each frame, so a lasting rotation has to go through
    // modAngle or localAngle. The second is left out once modifiedByLua is set.
    set_angle(modifiedByLua ? modAngle : modAngle + localAngle);

    const Float position = Conductor::songPosition;
    const Float safeZone = Conductor::safeZoneOffset;
    if (mustPress) {
        // The window is open at both ends. With a position of 1000, a safe zone of 166 and an
        // earlyHitMult of 0.5, notes between 834 and 1083 can be hit. A note below 834 that was
        // not hit becomes too late, and update never clears that flag again.
        canBeHit = strumTime > position - safeZone && strumTime < position + safeZone * earlyHitMult;
        if (strumTime < position - safeZone && !wasGoodHit) tooLate = true;
    } else {
        canBeHit = false;
        // Notes of the other side count as hit once their time has come. A trail piece may go
        // earlier, as soon as it is inside the early window and the note before it was hit.
        if (strumTime < position + safeZone * earlyHitMult &&
            ((isSustainNote && get_prevNote().wasGoodHit) || strumTime <= position))
            wasGoodHit = true;
    }
    // The comparison leaves a note that is already fainter than 0.3 as it is instead of
    // brightening it.
    if (tooLate && alpha > 0.3) set_alpha(0.3);
}

// [SECTION] Members by name

const vexel::VxPropertyRegistry& NoteSplashData::staticProperties() {
    static const vexel::VxPropertyRegistry r = [] {
        vexel::VxPropertyRegistry reg("NoteSplashData");
        vexel::VxPropertyRegistry::Builder<NoteSplashData>(reg)
            .field("r", &NoteSplashData::r)
            .field("g", &NoteSplashData::g)
            .field("b", &NoteSplashData::b);
        return reg;
    }();
    return r;
}

const vexel::VxPropertyRegistry& Note::staticProperties() {
    static const vexel::VxPropertyRegistry r = [] {
        // Chained to the VxSprite registry, with a cast to reach the sprite's own members from a
        // Note.
        vexel::VxPropertyRegistry reg("Note", &vexel::VxSprite::staticProperties(),
                                      &vexel::vxToParent<Note, vexel::VxSprite>);
        using N = Note;
        // Plain fields are written directly. prevNote goes through set_prevNote, so a script that
        // links a note to itself gets the same null rule.
        vexel::VxPropertyRegistry::Builder<N>(reg)
            .field("strumTime", &N::strumTime)
            .field("mustPress", &N::mustPress)
            .field("noteData", &N::noteData)
            .field("canBeHit", &N::canBeHit)
            .field("tooLate", &N::tooLate)
            .field("wasGoodHit", &N::wasGoodHit)
            .object<Note>(
                "prevNote", [](N& n) { return &n.get_prevNote(); }, [](N& n, Note* p) { n.set_prevNote(p); })
            .field("modifiedByLua", &N::modifiedByLua)
            .field("modAngle", &N::modAngle)
            .field("localAngle", &N::localAngle)
            .field("originAngle", &N::originAngle)
            .field("sustainLength", &N::sustainLength)
            .field("isSustainNote", &N::isSustainNote)
            .field("noteType", &N::noteType)
            .field("distance", &N::distance)
            .field("offsetX", &N::offsetX)
            .field("offsetY", &N::offsetY)
            .field("offsetAngle", &N::offsetAngle)
            .field("multAlpha", &N::multAlpha)
            .field("copyX", &N::copyX)
            .field("copyY", &N::copyY)
            .field("copyAngle", &N::copyAngle)
            .field("copyAlpha", &N::copyAlpha)
            .field("originalHeightForCalcs", &N::originalHeightForCalcs)
            .field("hitByOpponent", &N::hitByOpponent)
            .field("ignoreNote", &N::ignoreNote)
            .field("earlyHitMult", &N::earlyHitMult)
            .field("noteScore", &N::noteScore)
            .field("isParent", &N::isParent)
            .object<NoteSplashData>("noteSplashData", [](N& n) { return &n.noteSplashData; })
            .object<RGBShaderReference>(
                "rgbShader", [](N& n) { return n.rgbShader.get(); },
                [](N& n, RGBShaderReference* s) { n.rgbShader = Ref<RGBShaderReference>(s); })
            .prop(
                "rating", [](N& n) { return String(Ratings::name(n.rating)); },
                [](N& n, String name) {
                    // Ratings travel as names. An unknown one throws before the assignment, so the
                    // note keeps its old rating.
                    const std::optional<Rating> r = Ratings::fromName(name);
                    if (!r)
                        throw platform::Error(
                            "Property \"rating\" of Note is one of sick, good, bad, shit "
                            "and miss, not \"" +
                            name + "\"");
                    n.rating = *r;
                })
            .method("update", [](N& n, Float elapsed) { n.update(elapsed); })
            .constructor([](Float strumTime, Int noteData, Note* prevNote, std::optional<bool> sustainNote,
                            std::optional<Int> noteType, std::optional<String> noteSkin,
                            std::optional<String> noteStyle, std::optional<bool> defaultSetup) {
                // Arguments left out mean a plain note of type 0 with the "funky" skin, the
                // default setup and style "default", which lets init look at the chart's style.
                return create(strumTime, noteData, prevNote, sustainNote.value_or(false),
                              noteType.value_or(0), noteSkin.value_or("funky"), noteStyle.value_or("default"),
                              defaultSetup.value_or(true));
            });
        return reg;
    }();
    return r;
}

const vexel::VxPropertyRegistry& Note::classStatics() {
    static const vexel::VxPropertyRegistry r = [] {
        vexel::VxPropertyRegistry reg("Note statics");
        // An empty type to satisfy the Builder: these members are static and need no instance.
        struct S {};
        vexel::VxPropertyRegistry::Builder<S>(reg)
            .staticProp(
                "swagWidth", [] { return swagWidth; }, [](Float v) { swagWidth = v; })
            .staticProp(
                "PURP_NOTE", [] { return PURP_NOTE; }, [](Int v) { PURP_NOTE = v; })
            .staticProp(
                "BLUE_NOTE", [] { return BLUE_NOTE; }, [](Int v) { BLUE_NOTE = v; })
            .staticProp(
                "GREEN_NOTE", [] { return GREEN_NOTE; }, [](Int v) { GREEN_NOTE = v; })
            .staticProp(
                "RED_NOTE", [] { return RED_NOTE; }, [](Int v) { RED_NOTE = v; })
            .staticMethod("initializeGlobalRGBShader",
                          [](Int lane) { return initializeGlobalRGBShader(lane); });
        vexel::VxProperty palettes;
        palettes.name = "globalRgbShaders";
        palettes.type = vexel::VxPropertyType::LIST;
        palettes.getList = [](void*) {
            // Each read builds a new list, so adding or removing entries in it leaves
            // globalRgbShaders alone until a list is assigned back.
            std::vector<vexel::VxValue> out;
            out.reserve(globalRgbShaders.size());
            for (const Ref<RGBPalette>& p : globalRgbShaders) out.push_back(vexel::detail::methodResult(p));
            return out;
        };
        // Null entries stand for lanes without a palette yet; longer lists than the lane bound
        // are refused, so a script cannot make the list huge.
        palettes.setList = [](void*, const std::vector<vexel::VxValue>* items) {
            std::vector<Ref<RGBPalette>> list;
            if (items) {
                // Lanes run from 0 to MAX_PALETTE_LANE inclusive, hence the one extra entry.
                if (items->size() > size_t(MAX_PALETTE_LANE) + 1)
                    throw platform::Error("Property \"globalRgbShaders\" of Note holds at most " +
                                          platform::num::toString(MAX_PALETTE_LANE + 1) + " palettes");
                for (size_t i = 0; i < items->size(); ++i)
                    list.push_back(vexel::detail::MethodArg<Ref<RGBPalette>>::from((*items)[i], i));
            }
            // Replaced only after every item has been converted, so an error halfway keeps the old
            // palettes. A null list empties it, and initializeGlobalRGBShader then makes palettes
            // again when they are asked for.
            globalRgbShaders = std::move(list);
        };
        reg.add(std::move(palettes));
        return reg;
    }();
    return r;
}

}  // namespace game
