// The judge's notes: the chart made into notes and the two strum lines.
#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/assets/AssetType.h"
#include "platform/core/Num.h"
#include "platform/core/Trace.h"
#include "source/characters/Boyfriend.h"
#include "source/characters/Character.h"
#include "source/data/AssetName.h"
#include "source/data/Conductor.h"
#include "source/data/NoteEntry.h"
#include "source/data/SaveValue.h"
#include "source/data/Section.h"
#include "source/data/Song.h"
#include "source/modchart/ModchartHooks.h"
#include "source/notes/Note.h"
#include "source/notes/StrumNote.h"
#include "source/play/PlayState.h"
#include "source/play/SongOffsetFile.h"
#include "source/play/SustainClip.h"
#include "source/shell/CoolUtil.h"
#include "source/shell/Paths.h"
#include "vexel/VxCamera.h"
#include "vexel/VxCameraList.h"
#include "vexel/VxG.h"
#include "vexel/VxGame.h"
#include "vexel/VxSprite.h"
#include "vexel/animation/VxAnimation.h"
#include "vexel/animation/VxAnimationController.h"
#include "vexel/graphics/frames/VxAtlasFrames.h"
#include "vexel/group/VxTypedGroup.h"
#include "vexel/math/VxPoint.h"
#include "vexel/math/VxRect.h"
#include "vexel/system/VxSound.h"
#include "vexel/system/frontEnds/SoundFrontEnd.h"
#include "vexel/tweens/VxEase.h"
#include "vexel/tweens/VxTween.h"
#include "vexel/tweens/misc/VarTween.h"
#include "vexel/ui/VxBar.h"
#include "vexel/util/VxTimer.h"

namespace game {

using vexel::VxG;
using vexel::VxSprite;
namespace num = platform::num;

// [SECTION] Chart to notes

namespace {

// The player's offset setting in milliseconds (0 when it is no finite number).
Float savedOffset() {
    // A missing or non-numeric setting counts as 0. NaN or infinity must not get through, since
    // the value is added to the chart times and those are then sorted.
    const platform::Dynamic* v = SaveValue::get("offset");
    const Float f = v && platform::dynamicIsNumber(*v) ? platform::dynamicToFloat(*v) : 0;
    return std::isfinite(f) ? f : 0;
}

// A chart entry's head note and its sustain pieces, appended in time order.
void appendEntry(std::vector<Ref<Note>>& out, const NoteEntry& entry, Float time, Bool player,
                 const String& skin, const String& style) {
    // Chart lanes 4 to 7 fold onto 0 to 3, so the side is lost here and has to come in as player.
    const Int lane = entry.get_lane() % 4;
    // The last note appended, which may be the final sustain piece of the entry before; null for
    // the first note of the chart.
    Note* previous = out.empty() ? nullptr : out.back().get();
    Ref<Note> head = Note::create(time, lane, previous, false, entry.get_noteType(), skin, style);
    head->sustainLength = entry.get_sustainLength();
    head->scrollFactor->set(0, 0);
    out.push_back(head);

    const Int pieces = Note::sustainPieceCount(head->sustainLength, Conductor::stepCrochet);
    out.reserve(out.size() + static_cast<size_t>(pieces));
    for (Int k = 0; k < pieces; ++k) {
        // Pieces start one step after the head: for a head at 1000, a step of 150 and three
        // pieces, they fall at 1150, 1300 and 1450. Each gets the note before it as its previous
        // one, so the hold forms a chain that begins at the head.
        Ref<Note> piece = Note::create(time + Conductor::stepCrochet * (k + 1), lane, out.back().get(), true,
                                       entry.get_noteType(), skin, style);
        piece->scrollFactor->set(0, 0);
        piece->mustPress = player;
        // The player's notes are moved right by half the screen width; the opponent's stay where
        // they were created.
        if (player) piece->x += VxG::width / 2.0;
        out.push_back(std::move(piece));
    }
    head->mustPress = player;
    if (player) head->x += VxG::width / 2.0;
}

}  // namespace

void PlayJudge::generateSong(const String&) {
    VX_TRACE("PlayState", "generateSong", "doing start song");
    // The tempo has to be set before the chart is read, because appendEntry counts and spaces the
    // sustain pieces by Conductor::stepCrochet.
    Conductor::changeBPM(ctx_.SONG->get_bpm());
    ctx_.flow.curSong = ctx_.SONG->get_song();
    const String song = PlayState::lowerSongName();
    ctx_.flow.setLowerSong(song);
    ctx_.flow.preloadInstrumental();

    // A dead sound of the list is taken up again, so the list does not keep one more shell
    // after every song.
    ctx_.flow.vocals = VxG::sound->list->recycle<vexel::VxSound>();
    // A song without voices keeps the recycled sound with nothing loaded here, so flow.vocals is
    // set either way.
    if (ctx_.SONG->get_needsVoices()) {
        // A name that fails this test is not made into a path; the song goes on without vocals and
        // a trace line tells why.
        if (AssetName::isSafe(song))
            ctx_.flow.vocals->loadEmbedded(Paths::voices(song), false, false);
        else
            VX_TRACE("PlayState", "generateSong", "no vocals for the song name \"" + song + "\"");
    }

    // The live group starts empty. The chart's notes are collected in unspawnNotes instead.
    notes = platform::makeRef<vexel::VxTypedGroup<Note>>();
    ctx_.screen.add(notes);

    // Each song starts from no offset: a song without a file never inherits the last one's.
    ctx_.songOffset = SongOffsetFile::find(song, 0);
    ctx_.flow.curSongName = CoolUtil::toTitleCase(ctx_.flow.curSong);

    const Float saveOffset = savedOffset();
    // Skins are settled once per side before the loop; a singer that is absent or names no skin
    // gets "funky".
    const String playerSkin =
        ctx_.boyfriend && ctx_.boyfriend->noteSkin ? *ctx_.boyfriend->noteSkin : String("funky");
    const String opponentSkin = ctx_.dad && ctx_.dad->noteSkin ? *ctx_.dad->noteSkin : String("funky");
    const String playerStyle("default");
    Int skipped = 0;
    for (const Ref<Section>& section : ctx_.SONG->get_notes()) {
        if (!section) continue;
        const Bool mustHit = section->get_mustHitSection();
        for (const Ref<NoteEntry>& entry : section->get_sectionNotes()) {
            // Empty or faulty entries are counted and passed over, so one bad entry does not stop
            // the song from loading.
            if (!entry || entry->fault()) {
                ++skipped;
                continue;
            }
            // Offsets may be negative, so the time is held at 0: an entry at 20 with a saved
            // offset of -50 and no song offset lands on 0, not -30.
            const Float time = std::max<Float>(0, entry->get_time() + saveOffset + ctx_.songOffset);
            // Lanes above 3 belong to the side the section is not about. In a mustHit section,
            // lane 2 is the player's and lane 6 is the opponent's lane 2; without mustHit the two
            // swap.
            const Bool player = entry->get_lane() > 3 ? !mustHit : mustHit;
            appendEntry(unspawnNotes, *entry, time, player, player ? playerSkin : opponentSkin,
                        player ? playerStyle : dadNoteStyle);
        }
        // Counts the sections that were read; an empty slot in the list is passed over without
        // counting.
        ++daSection_;
    }
    if (skipped > 0)
        VX_TRACE("PlayState", "generateSong",
                 "left out " + num::toString(skipped) + " chart entries that are no notes");
    // Needed because a hold's pieces are appended right after its head and can lie later than the
    // next entry: pieces at 1150 and 1300 precede a note at 1200. The stable sort keeps chart
    // order for equal times, as in chords.
    std::stable_sort(unspawnNotes.begin(), unspawnNotes.end(), [](const Ref<Note>& a, const Ref<Note>& b) {
        return PlayState::compareStrumTime(a.get(), b.get()) < 0;
    });
    spawnCursor_ = 0;
    // The live notes and the hit list never outgrow the chart, so the frames that follow
    // find their storage ready.
    notes->members.reserve(unspawnNotes.size());
    saveNotes_.reserve(unspawnNotes.size());
    // The player's held pieces are cut at the receptor while held: each gets its clipped
    // frame now (a clip set and taken off again) and the rectangles wait, so holding one
    // allocates nothing.
    Ref<vexel::VxRect> whole;
    for (const Ref<Note>& n : unspawnNotes)
        if (n->isSustainNote && n->mustPress && !n->clipRect) {
            if (!whole) whole = platform::makeRef<vexel::VxRect>();
            // One rectangle serves all these pieces in turn: it is resized to the piece's frame
            // and taken off again before the next piece uses it.
            whole->set(0, 0, n->frameWidth, n->frameHeight);
            n->set_clipRect(whole);
            n->set_clipRect(nullptr);
        }
    if (whole) sustainClip::prepare(8);
    // Raised last, since onKeyPress and pollHeldKeys wait for this flag before they look at the
    // notes.
    ctx_.flow.generatedMusic = true;
}

// [SECTION] Strum lines

namespace {

// Sheet cells for one receptor's three lane animations. The lists stay empty for an ID outside 0
// to 3, and confirmRate, which has no default, must be set whenever they are filled.
struct LaneFrames {
    std::vector<Int> staticFrames, pressed, confirm;
    Float confirmRate;
};

// A receptor's pixel sheet: 17 × 17 cells of the shared library, the colour animations, the
// lane animations, scaled by the pixel zoom.
void loadPixelReceptor(StrumNote& r, const String& file, const LaneFrames& frames) {
    const String id = Paths::getPath("images/" + file + ".png", platform::AssetType::IMAGE, "shared");
    r.loadGraphic(id, true, 17, 17);
    r.animation->add("green", {6}, 30, true);
    r.animation->add("red", {7}, 30, true);
    r.animation->add("blue", {5}, 30, true);
    r.animation->add("purplel", {4}, 30, true);
    // The size comes from the freshly loaded cell, so the graphic must be loaded first: a width of
    // 17 at a zoom of 6 gives 102. The hitbox is updated after it to match the new size.
    r.setGraphicSize(num::toInt(r.width * PlayState::daPixelZoom));
    r.updateHitbox();
    r.antialiasing = false;
    // A receptor of unknown lane keeps only the colour animations. Returning here also keeps the
    // unset confirmRate from being read.
    if (frames.staticFrames.empty()) return;
    r.animation->add("static", frames.staticFrames, 30, true);
    r.animation->add("pressed", frames.pressed, 12, false);
    r.animation->add("confirm", frames.confirm, frames.confirmRate, false);
}

}  // namespace

// Must run before generateStaticArrows, which takes each receptor's height from strumLine. On a
// screen 720 high the line sits at y 60, or 570 with down scroll; with middle scroll the two
// become 70 and 560.
void PlayJudge::buildStrumLine(Float x, Bool down, Bool middle) {
    strumLine =
        platform::makeRef<VxSprite>(x, down ? VxG::height - (middle ? 160 : 150) : (middle ? 70 : 60));
    strumLine->makeGraphic(VxG::width, 10);
    strumLineCinematicOffset = down ? -40 : 30;
    strumLine->scrollFactor->set(0, 0);
    if (middle) {
        // Centring sets x afresh, so the shift of 150 has to follow it.
        strumLine->screenCenter(vexel::VxAxes::X);
        strumLine->x += 150;
    }
}

void PlayJudge::generateStaticArrows(Int player) {
    // Either the player's setting or the song's flow can ask for the middle layout.
    const Bool middle = SaveValue::flag("MiddleScroll") || ctx_.flow.forceMiddleScroll;
    const Bool shifted = ctx_.flow.traits().shiftedPlayerStrums;
    for (Int i = 0; i < 4; ++i) {
        Character* singer = player == 1 ? static_cast<Character*>(ctx_.boyfriend.get()) : ctx_.dad.get();
        const String noteSkin = singer && singer->noteSkin ? *singer->noteSkin : String("funky");
        std::optional<String> style;
        if (ctx_.SONG->has("noteStyle")) style = ctx_.SONG->getString("noteStyle");
        // For the opponent, a dadNoteStyle other than "default" overrides the song's noteStyle.
        // The player's line follows the song alone.
        if (player == 0 && dadNoteStyle != "default") style = dadNoteStyle;

        String skin = noteSkin;
        // An unset style equals none of these names, so the singer's own skin is kept.
        if (style == "hardcore")
            skin = "hardcore/" + noteSkin;
        else if (style == "hardcoreNormal")
            skin = "hardcore/funky";
        else if (style == "normal" || style == "borinsDuo")
            // These styles name no grid sheet: the singer's own skin stands in.
            VX_TRACE("PlayState", "generateStaticArrows",
                     "the note style \"" + *style + "\" names no receptor sheet; using \"" + noteSkin + "\"");

        // With middle scroll the opponent's receptors are still built and placed, but end fully
        // transparent.
        const Float targetAlpha = player == 0 && middle ? 0 : 1;
        auto receptor = platform::makeRef<StrumNote>(middle ? ctx_.STRUM_X_MIDDLESCROLL : ctx_.STRUM_X,
                                                     strumLine->y, i, player);
        receptor->downScroll = SaveValue::flag("downscroll");
        receptor->set_texture("noteSkins/" + skin);
        // Outside story mode the receptors fade in one after another, starting after 0.5, 0.7, 0.9
        // and 1.1 seconds for lanes 0 to 3. In story mode they have their final alpha at once.
        if (!ctx_.isStoryMode) {
            receptor->set_alpha(0);
            vexel::VxTweenOptions options;
            options.ease = vexel::VxEase::circOut;
            options.startDelay = 0.5 + 0.2 * i;
            vexel::VxTween::tween(receptor, {{"alpha", targetAlpha}}, 1, &options);
        } else {
            receptor->set_alpha(targetAlpha);
        }
        // The middle layout wins over the shifted one. When shifted, lanes 0 and 1 move 410 left
        // but lanes 2 and 3 only 210, which opens an extra gap of 200 between the pairs.
        if (player == 1) {
            if (middle)
                receptor->x -= 310;
            else if (shifted)
                receptor->x -= i < 2 ? 410 : 210;
            ctx_.playerStrums->add(receptor);
        } else {
            if (middle) {
                receptor->x += 310;
                // Splits the opponent's line around the centred player: at a screen width of 1280,
                // lanes 2 and 3 go a further 665 to the right.
                if (i > 1) receptor->x += VxG::width * 0.5 + 25;
            }
            ctx_.opponentStrums->add(receptor);
        }
        // Each receptor is in two groups, its side's own and this shared one.
        ctx_.strumLineNotes->add(receptor);
        // Called last, when the receptor is in its groups and its x holds the layout shifts.
        receptor->postAddedToGroup();
    }
}

void PlayJudge::regenStaticArrows(Int player, const std::optional<String>& styleName,
                                  const std::optional<String>& skinName) {
    std::optional<String> style = styleName;
    std::optional<String> skin = skinName;
    const Ref<vexel::VxTypedGroup<StrumNote>>& side = player == 1 ? ctx_.playerStrums : ctx_.opponentStrums;
    // Without a strum line on that side there is nothing to restyle.
    if (!side) return;
    std::vector<StrumNote*> receptors;
    // The receptors are gathered first and restyled afterwards, so the group is not being walked
    // while their graphics change.
    side->forEach(
        [&](StrumNote* r) {
            if (r) receptors.push_back(r);
        },
        true);
    for (StrumNote* r : receptors) {
        VX_TRACE("PlayState", "regenStaticArrows",
                 String(player == 1 ? "Strum note is: " : "cpuStrum note is: ") + num::toString(r->ID));
        // skin and style live outside the loop: what the first receptor fills in serves the rest,
        // and a value given by the caller is left as it is.
        if (!skin) {
            Character* singer = player == 1 ? static_cast<Character*>(ctx_.boyfriend.get()) : ctx_.dad.get();
            skin = singer && singer->noteSkin ? *singer->noteSkin : String("funky");
        }
        if (!style && ctx_.SONG && ctx_.SONG->has("noteStyle")) style = ctx_.SONG->getString("noteStyle");
        std::optional<String> current;
        // The name is copied before the new graphic is loaded, so the receptor can return to the
        // same animation at the end.
        if (vexel::VxAnimation* anim = r->animation->get_curAnim()) current = anim->name;

        const Int lane = r->ID;
        // IDs outside 0 to 3 would index past the name tables below and pick cells of other lanes,
        // so they get no lane animations.
        const Bool laneKnown = lane >= 0 && lane <= 3;
        LaneFrames frames;
        if (laneKnown) {
            // Each row of the sheet holds four lanes, so a step of 4 moves one row down. Lane 2
            // gets static 2, pressed 6 and 10, confirm 14 and 18, and its confirm runs at 12
            // frames a second where the others run at 24.
            frames.staticFrames = {lane};
            frames.pressed = {4 + lane, 8 + lane};
            frames.confirm = {12 + lane, 16 + lane};
            frames.confirmRate = lane == 2 ? 12 : 24;
        }
        if (style == "normal") {
            // Names of the smooth atlases: the skin picks one of three.
            const String name = *skin == "ZOLT"  ? "noteSkins/ZOLT_Notes"
                                : *skin == "duo" ? "noteSkins/duo_NOTE_assets"
                                                 : "NOTE_assets";
            r->setFrames(Paths::getSparrowAtlas(name));
            r->animation->addByPrefix("green", "arrowUP", 30, true);
            r->animation->addByPrefix("blue", "arrowDOWN", 30, true);
            r->animation->addByPrefix("purple", "arrowLEFT", 30, true);
            r->animation->addByPrefix("red", "arrowRIGHT", 30, true);
            r->antialiasing = true;
            // Scaled from the width of the atlas frames just set; the hitbox follows after the
            // branches.
            r->setGraphicSize(num::toInt(r->width * 0.7));
            static const char* const statics[] = {"arrowLEFT", "arrowDOWN", "arrowUP", "arrowRIGHT"};
            static const char* const names[] = {"left", "down", "up", "right"};
            if (laneKnown) {
                r->animation->addByPrefix("static", statics[lane], 30, true);
                r->animation->addByPrefix("pressed", String(names[lane]) + " press", 24, false);
                r->animation->addByPrefix("confirm", String(names[lane]) + " confirm", 24, false);
            }
        } else if (style == "borinsDuo") {
            if (laneKnown) {
                // This skin has its own block of the shared sheet, starting at cell 20: lane 2
                // gets static 22, pressed 26 and 30, confirm 34 and 38.
                if (*skin == "QFE") {
                    frames.staticFrames = {20 + lane};
                    frames.pressed = {24 + lane, 28 + lane};
                    frames.confirm = {32 + lane, 36 + lane};
                } else if (*skin == "duo") {
                    // Only pressed and confirm move for this skin; static stays at the lane's
                    // default cell. Lane 1 gets pressed 41 and 45, confirm 49 and 53.
                    frames.pressed = {40 + lane, 44 + lane};
                    frames.confirm = {48 + lane, 52 + lane};
                }
                // Undoes the slower confirm of lane 2, so the four lanes run alike in this style.
                frames.confirmRate = 24;
            }
            loadPixelReceptor(*r, "noteSkins/borinsDuo", frames);
        } else if (style == "hardcore") {
            loadPixelReceptor(*r, "noteSkins/hardcore" + *skin, frames);
        } else {
            loadPixelReceptor(*r, "noteSkins/" + *skin, frames);
        }
        r->updateHitbox();
        r->scrollFactor->set(0, 0);
        // Forced, so the animation starts again on the new frames. A receptor that had none before
        // is left without one.
        if (current) r->playAnim(current, true);
    }
}

}  // namespace game
