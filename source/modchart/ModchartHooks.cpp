/*
 * Passes the play screen's events on to the song's script and brings the script's wishes back.
 * countdownStarted creates the host that the other hooks look up in the context; without one they
 * do nothing, and close ends it. Where an event has a global of its own, that is written before
 * the hook runs, so the script reads the new value inside it. Each frame publishes the song and
 * camera state, runs the script's update and then applies the globals it left.
 */
#include "source/modchart/ModchartHooks.h"

#include <cmath>

#include "platform/core/Num.h"
#include "source/data/Conductor.h"
#include "source/data/Section.h"
#include "source/data/Song.h"
#include "source/modchart/ModchartState.h"
#include "source/notes/Note.h"
#include "source/notes/StrumNote.h"
#include "source/play/PlayContext.h"
#include "source/play/PlayState.h"
#include "vexel/VxCamera.h"
#include "vexel/VxG.h"
#include "vexel/VxObject.h"
#include "vexel/VxSprite.h"
#include "vexel/group/VxTypedGroup.h"

namespace game {

using vexel::VxG;

namespace {

// The host while the song's script runs (the screen's flag and the host both).
ModchartState* scripted(PlayContext& ctx) {
    // Countdown, beat, step and frame hooks need both the flag and the host; the note, turn and
    // offset hooks ask for the host alone.
    return ctx.flow.executeModchart ? ModchartState::of(ctx.luaModchart) : nullptr;
}

void show(vexel::VxBasic* b, bool visible) {
    if (b) b->set_visible(visible);
}

}  // namespace

// Has to run before the other hooks can reach a script. The start hook receives the song's name,
// or an empty text when there is no song.
void ModchartHooks::countdownStarted(PlayContext& ctx) {
    if (!ctx.flow.executeModchart) return;
    ctx.luaModchart = ModchartState::createModchartState();
    if (ModchartState* host = ModchartState::of(ctx.luaModchart))
        host->executeState("start", {LuaArg(ctx.SONG ? ctx.SONG->get_song() : String())});
}

void ModchartHooks::countdownTick(PlayContext& ctx, Int tick) {
    if (ModchartState* host = scripted(ctx)) {
        host->setVar("swagCounter", Float(tick));
        host->executeState("onCountdown", {});
    }
}

void ModchartHooks::beatHit(PlayContext& ctx, Int beat) {
    if (ModchartState* host = scripted(ctx)) {
        host->setVar("curBeat", Float(beat));
        host->executeState("beatHit", {LuaArg(beat)});
    }
}

void ModchartHooks::stepHit(PlayContext& ctx, Int step) {
    if (ModchartState* host = scripted(ctx)) {
        host->setVar("curStep", Float(step));
        host->executeState("stepHit", {LuaArg(step)});
    }
}

void ModchartHooks::sectionGlobals(PlayContext& ctx) {
    ModchartState* host = ModchartState::of(ctx.luaModchart);
    if (!host || !ctx.SONG) return;
    // Integer division rounds toward zero, so -1 / 16 is 0: without this test, steps before the
    // song would count as section 0.
    if (ctx.screen.curStep < 0) return;
    const auto& sections = ctx.SONG->get_notes();
    // A section is taken as 16 steps, so step 35 lies in section 2. Past the last section, or at a
    // null one, mustHit keeps its earlier value.
    const auto index = static_cast<size_t>(ctx.screen.curStep / 16);
    if (index < sections.size() && sections[index])
        host->setVar("mustHit", sections[index]->get_mustHitSection());
}

// No value means that the script did not decide this frame, which is different from its answering
// false.
std::optional<bool> ModchartHooks::frame(PlayContext& ctx, Float elapsed) {
    ModchartState* host = scripted(ctx);
    if (!host || !ctx.flow.songStarted) return std::nullopt;
    const Ref<vexel::VxCamera> game = VxG::get_camera();
    vexel::VxCamera* hud = ctx.stage.camHUD().get();
    // Written before update runs, so the script works with this frame's values. A missing camera
    // shows up as zoom 0.
    host->setVar("songPos", Conductor::songPosition);
    host->setVar("hudZoom", hud ? hud->zoom : 0);
    host->setVar("cameraZoom", game ? game->zoom : 0);
    host->executeState("update", {LuaArg(elapsed)});
    // The script may have stopped during update; then none of its globals are applied.
    if (!host->running()) return std::nullopt;

    if (game) game->set_angle(host->getFloat("cameraAngle"));
    if (hud) hud->set_angle(host->getFloat("camHudAngle"));
    const bool onlyStrums = host->getBool("showOnlyStrums");

    const bool opponent = host->getBool("strumLine1Visible");
    const bool player = host->getBool("strumLine2Visible");
    // The first four members follow strumLine1Visible, with fewer allowed; the player's arrows
    // have a group of their own. Both are applied again on every frame, so a change by the script
    // takes effect at once.
    if (ctx.strumLineNotes)
        for (size_t i = 0; i < 4 && i < ctx.strumLineNotes->members.size(); ++i)
            show(ctx.strumLineNotes->members[i].get(), opponent);
    if (ctx.playerStrums)
        for (const Ref<StrumNote>& s : ctx.playerStrums->members) show(s.get(), player);
    return onlyStrums;
}

bool ModchartHooks::hosted(PlayContext& ctx) { return ModchartState::of(ctx.luaModchart) != nullptr; }

// Replaces x and y with whole numbers rather than adding to them; without a host both keep the
// caller's values.
void ModchartHooks::followOffsets(PlayContext& ctx, Float& x, Float& y) {
    if (ModchartState* host = ModchartState::of(ctx.luaModchart)) {
        x = platform::num::toInt(host->getFloat("followXOffset"));
        y = platform::num::toInt(host->getFloat("followYOffset"));
    }
}

void ModchartHooks::turn(PlayContext& ctx, const char* hook) {
    if (ModchartState* host = ModchartState::of(ctx.luaModchart)) host->executeState(hook, {});
}

void ModchartHooks::playerHit(PlayContext& ctx, const Note& note) {
    if (ModchartState* host = ModchartState::of(ctx.luaModchart))
        host->executeState("playerOneSing", {LuaArg(note.noteData), LuaArg(Conductor::songPosition)});
}

void ModchartHooks::playerMiss(PlayContext& ctx, Int lane) {
    if (ModchartState* host = ModchartState::of(ctx.luaModchart))
        host->executeState("playerOneMiss", {LuaArg(lane), LuaArg(Conductor::songPosition)});
}

// The lane is passed without its sign and as a float, whereas playerHit hands over noteData
// unchanged.
void ModchartHooks::opponentHit(PlayContext& ctx, const Note& note) {
    if (ModchartState* host = ModchartState::of(ctx.luaModchart))
        host->executeState("playerTwoSing",
                           {LuaArg(Float(std::abs(note.noteData))), LuaArg(Conductor::songPosition)});
}

// The host is told to die while the context still refers to it, and only then is the reference
// dropped.
void ModchartHooks::close(PlayContext& ctx) {
    if (ModchartState* host = ModchartState::of(ctx.luaModchart)) host->die();
    ctx.luaModchart = nullptr;
}

// The same ending for callers without a context, working on the host held by PlayState itself.
void ModchartHooks::closeHeld() {
    if (ModchartState* host = ModchartState::of(PlayState::luaModchart)) host->die();
    PlayState::luaModchart = nullptr;
}

}  // namespace game
