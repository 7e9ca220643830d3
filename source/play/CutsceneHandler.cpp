/*
 * Runs a cutscene as a clock with a time-sorted list of callbacks. A creator sets endTime, music
 * and the callbacks after create; that is early enough, because the first update does nothing but
 * mark the first frame. Later updates advance the clock, read the keys, check for the end and then
 * fire the events that are due. Ending runs the finish callbacks, stops the pushed sounds and
 * takes the pushed sprites and the handler itself off the play screen. The private flags make that
 * teardown happen once and put off destroy while update is still on the stack.
 */
#include "source/play/CutsceneHandler.h"

#include <algorithm>

#include "platform/assets/AssetType.h"
#include "source/play/PlayState.h"
#include "source/shell/Paths.h"
#include "vexel/VxG.h"
#include "vexel/VxSprite.h"
#include "vexel/animation/VxAnimation.h"
#include "vexel/animation/VxAnimationController.h"
#include "vexel/input/keyboard/VxKeyList.h"
#include "vexel/input/keyboard/VxKeyboard.h"
#include "vexel/system/VxSound.h"
#include "vexel/system/frontEnds/SignalFrontEnd.h"
#include "vexel/system/frontEnds/SoundFrontEnd.h"
#include "vexel/util/VxPropertyRegistry.h"

namespace game {

CutsceneHandler::CutsceneHandler() {
    // The signal is given the bare this, so release has to take the listener off before the object
    // goes; _listening records that there is one to take off.
    if (vexel::VxG::signals && !vexel::VxG::signals->focusLost.has(this, &CutsceneHandler::pause)) {
        vexel::VxG::signals->focusLost.add(this, &CutsceneHandler::pause);
        _listening = true;
    }
    // Queued first and kept first by the stable sort, so start precedes other events at time 0.
    // The clock begins at 0.05, so it is due on the first running update even when timerActive is
    // false.
    timer(0, [this] { start(); });
}

Ref<CutsceneHandler> CutsceneHandler::create() {
    auto handler = platform::makeRef<CutsceneHandler>();
    if (PlayState::instance) PlayState::instance->add(handler);
    return handler;
}

CutsceneHandler::~CutsceneHandler() { release(); }

void CutsceneHandler::release() {
    if (_listening && vexel::VxG::signals)
        vexel::VxG::signals->focusLost.remove(this, &CutsceneHandler::pause);
    _listening = false;
}

void CutsceneHandler::timer(Float time, Callback func) {
    timedEvents.emplace_back(time, std::move(func));
    // Equal times keep the order in which they were added, which a plain sort would not promise.
    std::stable_sort(timedEvents.begin(), timedEvents.end(),
                     [](const TimedEvent& a, const TimedEvent& b) { return sortByTime(a, b) < 0; });
}

int CutsceneHandler::sortByTime(const TimedEvent& a, const TimedEvent& b) {
    return a.first < b.first ? -1 : a.first > b.first ? 1 : 0;
}

void CutsceneHandler::push(const Ref<vexel::VxSprite>& sprite) {
    if (sprite) objects.push_back(sprite);
}

void CutsceneHandler::push(const Ref<vexel::VxSound>& sound) {
    if (!sound) return;
    sounds.push_back(sound);
    if (vexel::VxG::sound && vexel::VxG::sound->list) vexel::VxG::sound->list->add(sound);
}

void CutsceneHandler::pause() {
    if (paused) return;
    // The state changes before the callback, so onPause sees a paused cutscene. The guard above
    // matters because losing focus can call this after SPACE already has.
    timerActive = false;
    paused = true;
    if (onPause) onPause();
}

void CutsceneHandler::resume() {
    if (!paused) return;
    timerActive = true;
    paused = false;
    if (onResume) onResume();
}

void CutsceneHandler::start() {
    if (music && vexel::VxG::sound) {
        vexel::VxG::sound->playMusic(
            vexel::VxSoundAsset(
                Paths::getPath("music/" + *music + ".ogg", platform::AssetType::MUSIC, std::nullopt)),
            0, false);
        // The music was started at volume 0, so the fade has no loud first moment.
        if (const Ref<vexel::VxSound>& m = vexel::VxG::sound->music) m->fadeIn(1, 0, 1);
    }
    if (onStart) onStart();
}

void CutsceneHandler::endCutscene() {
    if (_ended) return;
    _ended = true;
    // Comes before the callbacks: a focus loss after this point can no longer reach onPause, whose
    // targets the finish callback may have destroyed.
    release();
    Ref<CutsceneHandler> keep(this);  // the play screen may hold the last handle
    if (finishCallback) finishCallback();
    if (finishCallback2) finishCallback2();
    for (const Ref<vexel::VxSound>& s : sounds)
        if (s) s->stop();
    PlayState* screen = PlayState::instance;
    for (const Ref<vexel::VxSprite>& o : objects) {
        if (!o) continue;
        if (o->animation && o->animation->get_curAnim()) o->animation->get_curAnim()->finish();
        o->kill();
        if (screen) screen->remove(o.get(), true);
        o->destroy();
    }
    kill();
    if (screen) screen->remove(this, true);
    // Lists the running update still walks are kept until it returns.
    if (!_updating) destroy();
}

void CutsceneHandler::update(Float elapsed) {
    PlayState* screen = PlayState::instance;
    // The first update, and those that come while another state is current, add nothing to the
    // clock.
    if (!screen || vexel::VxG::get_state() != screen || !firstFrame) {
        firstFrame = true;
        return;
    }
    if (_ended) return;
    Ref<CutsceneHandler> keep(this);
    _updating = true;
    if (timerActive) cutsceneTime += elapsed;

    const vexel::VxKeyboard* keys = vexel::VxG::keys.get();
    if (keys && keys->justPressed->get_ENTER()) {
        while (!timedEvents.empty()) {
            // Moved out and erased before the call, because the callback may add timers and so
            // reallocate the list.
            Callback f = std::move(timedEvents.front().second);
            timedEvents.erase(timedEvents.begin());
            if (f) f();
        }
        endCutscene();
    } else if (keys && keys->justPressed->get_SPACE()) {
        if (paused)
            resume();
        else
            pause();
    } else if (keys && skipMessage && keys->firstJustPressed() != -1) {
        skipMessage();
    }

    // With the default endTime of 0 this holds on the first running update, so a creator must set
    // a later end.
    if (cutsceneTime >= endTime) endCutscene();
    while (!timedEvents.empty() && timedEvents.front().first <= cutsceneTime) {
        Callback f = std::move(timedEvents.front().second);
        timedEvents.erase(timedEvents.begin());
        if (f) f();
    }
    _updating = false;
    if (_ended) destroy();
}

const vexel::VxPropertyRegistry& CutsceneHandler::staticProperties() {
    static const vexel::VxPropertyRegistry r = [] {
        vexel::VxPropertyRegistry reg("CutsceneHandler", &vexel::VxBasic::staticProperties(),
                                      &vexel::vxToParent<CutsceneHandler, vexel::VxBasic>);
        vexel::VxPropertyRegistry::Builder<CutsceneHandler>(reg)
            .field("endTime", &CutsceneHandler::endTime)
            .field("timerActive", &CutsceneHandler::timerActive)
            .field("paused", &CutsceneHandler::paused)
            .field("cutsceneTime", &CutsceneHandler::cutsceneTime)
            .field("firstFrame", &CutsceneHandler::firstFrame)
            .method("pause", [](CutsceneHandler& c) { c.pause(); })
            .method("resume", [](CutsceneHandler& c) { c.resume(); })
            .method("endCutscene", [](CutsceneHandler& c) { c.endCutscene(); });
        return reg;
    }();
    return r;
}

}  // namespace game
