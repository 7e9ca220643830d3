/*
 * Runs timed song events: it finds the table rows for a beat or step and supplies the actions
 * their handlers are built from, on the camera, HUD, receptors, bars and characters. The actions
 * reach the play screen through the EventScene and skip what is absent, usually by way of need or
 * the test in tweenTo. Timed changes go through tweenTo and end after the handler has returned, so
 * completion callbacks must not hold on to the scene. The swaps replace the opponent or player in
 * the shared context, so whatever follows them in a handler acts on the new character.
 */
#include "source/play/SongSteps.h"

#include "platform/assets/AssetType.h"
#include "platform/core/Trace.h"
#include "source/characters/Boyfriend.h"
#include "source/characters/Character.h"
#include "source/characters/DeadCharacter.h"
#include "source/characters/HealthIcon.h"
#include "source/data/Conductor.h"
#include "source/data/SaveValue.h"
#include "source/notes/StrumNote.h"
#include "source/play/PlayHud.h"
#include "source/play/PlayJudge.h"
#include "source/play/PlayStage.h"
#include "source/play/PlayState.h"
#include "source/play/SongEvents.h"
#include "source/shell/Paths.h"
#include "source/shell/VeryAdvancedApi.h"
#include "vexel/VxCamera.h"
#include "vexel/VxG.h"
#include "vexel/VxSprite.h"
#include "vexel/group/VxTypedGroup.h"
#include "vexel/system/frontEnds/SoundFrontEnd.h"
#include "vexel/tweens/VxEase.h"
#include "vexel/tweens/VxTween.h"
#include "vexel/tweens/misc/VarTween.h"
#include "vexel/ui/VxBar.h"

namespace game {

using vexel::VxG;

// [SECTION] The running step

Float EventScene::beats(Float n) const { return n * Conductor::crochet / 1000; }

// The pointer is borrowed from the slot, so use it within the step and don't store it. Callers
// either test for null or pass the result to something that does, such as tweenTo.
vexel::VxSprite* EventScene::need(const Ref<vexel::VxSprite>& slot, const char* name) const {
    if (slot) return slot.get();
    VX_TRACE("SongEvents", block,
             "beat " + std::to_string(beat) + ", step " + std::to_string(step) + ": no " + name +
                 " on this stage; the step is skipped");
    return nullptr;
}

void EventScene::destroy(Ref<vexel::VxSprite>& slot, const char* name) const {
    if (!need(slot, name)) return;
    // The state's members keep their reference (a destroyed member is not drawn); the slot
    // lets go, so every later step finds it absent.
    Ref<vexel::VxSprite> held = std::move(slot);
    // The local reference keeps the sprite alive through this call even if the slot held the last
    // one. A second destroy on the same slot stops at need above.
    held->destroy();
}

// [SECTION] Tables

bool runRows(std::span<const EventRow> rows, Int at, EventScene& scene) {
    // Finds the first row not below the number, then runs on while the number matches. In a table
    // with rows 1, 2, 3, 4 and 11, asking for 5 lands on 11, which doesn't match, so nothing runs
    // and the answer is false.
    auto first =
        std::lower_bound(rows.begin(), rows.end(), at, [](const EventRow& r, Int v) { return r.at < v; });
    bool ran = false;
    for (; first != rows.end() && first->at == at; ++first) {
        first->run(scene);
        ran = true;
    }
    return ran;
}

bool inRanges(std::span<const EventRange> ranges, Int at) {
    // Finds the first range that starts after the number; only the one before it can contain the
    // number. With 264-295 and 328-359, 295 is inside, 300 is past the end of the first, and 200
    // has no range before it, which must be tested before std::prev is used.
    auto after = std::upper_bound(ranges.begin(), ranges.end(), at,
                                  [](Int v, const EventRange& r) { return v < r.from; });
    return after != ranges.begin() && at <= std::prev(after)->to;
}

// [SECTION] Shared event steps

void tweenTo(const vexel::VxTweenTarget& object, const char* field, Float to, Float seconds, Ease ease,
             Float delay, std::function<void(vexel::VxTween*)> done) {
    // Nothing is scheduled for an absent object, so its completion callback doesn't run either;
    // don't put work there that has to happen regardless.
    if (!object) return;
    vexel::VxTweenOptions o;
    if (ease) o.ease = ease;
    if (delay > 0) o.startDelay = delay;
    if (done) o.onComplete = std::move(done);
    vexel::VxTween::tween(object, {{field, to}}, seconds, &o);
}

void addZoom(vexel::VxCamera* camera, Float amount) {
    if (camera) camera->set_zoom(camera->zoom + amount);
}

void nextChatLine(EventScene& s, Float volume) {
    // Leaves before the counter moves, so hidden chat uses up no lines.
    if (!SaveValue::flag("dialoguesFreeplay") && !s.c.isStoryMode) return;
    PlayHud& hud = s.c.hud;
    // Advances on every shown call, even past the end. With three lines the fourth call has index
    // 3, finds no line, and still posts an empty message with the sound.
    const Int index = hud.dialogueCount++;
    std::optional<String> line;
    if (index >= 0 && static_cast<size_t>(index) < hud.dialogueChat.size())
        line = hud.dialogueChat[static_cast<size_t>(index)];
    hud.addChatMessage(line);
    if (VxG::sound) VxG::sound->play(Paths::sound("misc/pop"), volume);
}

void opponentSwap(EventScene& s, size_t index, std::optional<SwapIcon> icon, void (*beforeAdd)(EventScene&),
                  void (*afterAdd)(EventScene&), std::optional<Int> colour) {
    PlayStage& stage = s.c.stage;
    // Tested before anything changes, so a failed swap leaves the old opponent, the icon and the
    // bar as they were and runs neither hook.
    if (index >= stage.dadArray().size() || !stage.dadArray()[index]) {
        VX_TRACE("SongEvents", s.block,
                 "beat " + std::to_string(s.beat) + ": no opponent " + std::to_string(index) +
                     " to swap in; the swap is skipped");
        return;
    }
    // Keeps the outgoing character alive once dad is reassigned, until it has been removed from
    // the screen.
    Ref<Character> old = s.c.dad;
    s.c.dad = stage.dadArray()[index];
    if (old && old != s.c.dad) s.c.screen.remove(old.get(), true);
    if (icon && s.c.hud.iconP2) s.c.hud.iconP2->reloadIcon(icon->character, icon->isPlayer, icon->path);
    // Both hooks see the new opponent in s.c.dad; this one can still adjust it before it is on
    // screen. The bar's colour is read after the second hook, so a change to iconColor made there
    // counts.
    if (beforeAdd) beforeAdd(s);
    s.c.screen.add(s.c.dad);
    if (afterAdd) afterAdd(s);
    if (s.c.hud.healthBarDad)
        s.c.hud.healthBarDad->set_color(
            vexel::VxColor(static_cast<uint32_t>(colour.value_or(s.c.dad->iconColor))));
}

void playerSwap(EventScene& s, size_t index, const char* body) {
    PlayStage& stage = s.c.stage;
    Ref<Boyfriend> next = index < stage.boyfriendArray().size()
                              ? platform::refCast<Boyfriend>(stage.boyfriendArray()[index])
                              : nullptr;
    // As with the opponent, a failed lookup returns before the current player or death body is
    // touched.
    if (!next) {
        VX_TRACE("SongEvents", s.block,
                 "beat " + std::to_string(s.beat) + ": no player " + std::to_string(index) +
                     " to swap in; the swap is skipped");
        return;
    }
    Ref<Boyfriend> old = s.c.boyfriend;
    s.c.boyfriend = next;
    if (old && old != next) s.c.screen.remove(old.get(), true);
    // The death body belongs to the player, so it is replaced on each swap and the new one stays
    // hidden until something else shows it.
    if (s.c.bfDead) s.c.screen.remove(s.c.bfDead.get(), true);
    s.c.bfDead = platform::makeRef<DeadCharacter>(0, 0, String(body));
    s.c.bfDead->set_visible(false);
    s.c.screen.add(s.c.boyfriend);
    s.c.screen.add(s.c.bfDead);
    s.c.boyfriend->getParticlesLocation();
}

void bossBarPair(EventScene& s, const char* empty, const char* fill) {
    // Both the saved option and the bar are needed. The names come without folder or extension:
    // "x-bar" becomes "images/bossbars/x-bar.png".
    if (!SaveValue::flag("songPosition") || !s.c.songPosBar) return;
    s.c.songPosBar->createImageBar(
        Paths::getPath(String("images/bossbars/") + empty + ".png", platform::AssetType::IMAGE, "shared"),
        Paths::getPath(String("images/bossbars/") + fill + ".png", platform::AssetType::IMAGE, "shared"),
        vexel::VxColor(0xFF000000u), vexel::VxColor(0xFFFFFFFFu));
}

void bossBarSkin(EventScene& s, const String& prefix) {
    // Named strings rather than temporaries, so the pointers from c_str stay valid for the whole
    // call below.
    const String empty = prefix + "-bar", fill = prefix + "-fullbar";
    bossBarPair(s, empty.c_str(), fill.c_str());
}

void darkTitleBar(Bool dark) { VeryAdvancedApi::setWindowDarkModeValue(dark); }

void cameraFollow(EventScene& s, Float lerp) {
    // Following the same target again with another lerp is how a song changes just the camera's
    // pace.
    if (const Ref<vexel::VxCamera>& camera = VxG::get_camera(); camera && s.c.stage.camFollow())
        camera->follow(s.c.stage.camFollow(), vexel::VxCameraFollowStyle::LOCKON, lerp);
}

// The white appears at once; only its fading takes time. For a length in beats, callers pass
// s.beats: with a crochet of 500 ms, two beats give 2 * 500 / 1000 = 1 second.
void flash(EventScene& s, Float seconds, Ease ease) {
    vexel::VxSprite* white = s.need(s.c.stage.scenery().whiteStuff, "whiteStuff");
    if (!white) return;
    white->set_alpha(1);
    tweenTo(white, "alpha", 0, seconds, ease);
}

// Measures from each receptor's height at the moment of the call. A second slide of 100 begun when
// the first has covered 50 aims at 150, not 200, so let one finish before starting another.
void strumSlide(EventScene& s, Float dy, Float seconds, Ease ease) {
    if (!s.c.strumLineNotes) return;
    for (const Ref<StrumNote>& r : s.c.strumLineNotes->members)
        if (r) tweenTo(r, "y", r->y + dy, seconds, ease);
}

// Differences in height between receptors are lost, since they all get the same target.
void strumSlideTo(EventScene& s, Float y, Float seconds, Ease ease) {
    if (!s.c.strumLineNotes) return;
    for (const Ref<StrumNote>& r : s.c.strumLineNotes->members)
        if (r) tweenTo(r, "y", y, seconds, ease);
}

// The marker is separate from the receptors and strumSlide doesn't move it, so a passage that
// shifts both has to call both.
void strumLineSlide(EventScene& s, Float dy, Float seconds, Ease ease) {
    if (vexel::VxSprite* line = s.need(s.c.judge.strumLine, "strumLine"))
        tweenTo(line, "y", line->y + dy, seconds, ease);
}

void barsIn(EventScene& s, Float alphaSeconds, Ease alphaEase, Ease slideEase) {
    // Both bars are looked up before any tween, so each missing one is traced once and the other
    // still moves.
    vexel::VxSprite* low = s.need(s.c.stage.scenery().blackLow, "blackLow");
    vexel::VxSprite* top = s.need(s.c.stage.scenery().blackTop, "blackTop");
    tweenTo(low, "alpha", 1, alphaSeconds, alphaEase);
    tweenTo(top, "alpha", 1, alphaSeconds, alphaEase);
    tweenTo(top, "x", 0, 1.5, slideEase);
    tweenTo(low, "x", -300, 1.3, slideEase);
}

void fadeAwayBlackStuff(EventScene& s, Float seconds, Ease ease) {
    if (!s.need(s.c.stage.scenery().blackStuff, "blackStuff")) return;
    // The fade outlives this step, so the callback keeps the SongEvents pointer and the block name
    // and builds a fresh scene when it fires. Only the name's pointer is copied, so the text must
    // last as long, as a string literal does.
    SongEvents* events = &s.events;
    const char* block = s.block;
    tweenTo(s.c.stage.scenery().blackStuff, "alpha", 0, seconds, ease, 0, [events, block](vexel::VxTween*) {
        EventScene end = events->scene(block);
        // Looks the slot up again, so if something emptied it during the fade this only leaves a
        // trace line.
        end.destroy(end.c.stage.scenery().blackStuff, "blackStuff");
    });
}

void beatTilt(EventScene& s, const BeatTilt& t) {
    SongEventFlags& ev = s.ev;
    PlayStage& stage = s.c.stage;
    // Without a fixed sign, odd beats tilt negative and even ones positive: with angleVar 2, beat
    // 5 gives -2 and beat 6 gives 2. The value stays in the flags after the call.
    ev.tiltDirection = t.sign ? *t.sign * ev.angleVar : (s.beat % 2 != 0 ? -ev.angleVar : ev.angleVar);
    const Float a = ev.tiltDirection;
    vexel::VxCamera* game = VxG::get_camera().get();
    if (t.gameZoom != 0) addZoom(game, t.gameZoom);
    if (t.hudZoom != 0) addZoom(stage.camHUD().get(), t.hudZoom);
    // Sets the angle at once, and the tween below then settles it. With a tilt of 2 and hudAngle 3
    // the HUD jumps to 6 and eases to 2. Leaving the option unset keeps the angle, whereas 0 would
    // level it.
    if (t.hudAngle && stage.camHUD()) stage.camHUD()->angle = a * *t.hudAngle;
    // Not optional: leaving gameAngle at its default of 0 levels the game camera on every call.
    if (game) game->angle = a * t.gameAngle;
    stage.defaultCamAngle = a;
    if (t.staticX) tweenTo(stage.camHudStatic(), "x", -a * *t.staticX, t.staticSeconds, nullptr);
    if (t.hudAngleSeconds) tweenTo(stage.camHUD(), "angle", a, *t.hudAngleSeconds, vexel::VxEase::circOut);
    tweenTo(s.c.camGame, "scrollOffset.x", -a * 8, t.scrollSeconds, nullptr);
}

}  // namespace game
