#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/core/RefCounted.h"
#include "platform/core/Types.h"

namespace vexel {
class VxBasic;
class VxCamera;
class VxSprite;
class VxText;
class VxVideoSprite;
}  // namespace vexel

namespace game {

class CutsceneHandler;

using platform::Bool;
using platform::Float;
using platform::Int;
using platform::Ref;
using platform::String;

// The play screen's video cutscenes: a full-screen video on the overlay camera, the chat
// lines printed at fixed times of its clock, SPACE to pause, ENTER to skip (the rest of the
// lines printed at once), a notice on any other key, and at the end the countdown (an
// opening cutscene) or the song's end (a closing one). Built from a table of names; a name
// outside it plays no video and ends after the runner's fallback time.
class CutscenePlayer {
public:
    // What a cutscene touches on the play screen; the fields point into the screen, which
    // outlives every cutscene it runs.
    struct Context {
        std::function<void(const Ref<vexel::VxBasic>&)> add;
        // Empties the object's slot in the screen's members (not spliced).
        std::function<void(vexel::VxBasic*)> remove;
        Ref<vexel::VxCamera> camHUD, camOther, camMenu;
        Ref<vexel::VxSprite> blackStuff;
        std::function<void(const std::optional<String>&)> addChatMessage;
        // Completes every running tween of every chat line.
        std::function<void()> completeChatFades;
        const std::vector<String>* dialogueChat = nullptr;
        Int* dialogueCount = nullptr;
        Bool* hasCutscene = nullptr;
        Bool* inCutscene = nullptr;
        // The static that makes later opening cutscenes go straight to the countdown.
        Bool* seenCutscene = nullptr;
        // Set to the clock starter of the cutscene built.
        std::function<void()>* syncCutsene = nullptr;
        std::function<void()> startCountdown;
        std::function<void()> endSong;
        // "Watching a cutscene" with the video's length in milliseconds as the end time.
        std::function<void(Float lengthMs)> publishPresence;
        // The file of a video asset id; none when the pack lacks it.
        std::function<std::optional<String>(const String& id)> videoFile;
    };

    // Seconds the runner waits for a video that never opens.
    static constexpr Float FALLBACK_END = 15;
    // Below this draw (of 0 to 100) "deepdark" plays its rare variant.
    static constexpr Float RARE_CHANCE = 2.5;

    // The cutscene of that name; endsSong true makes it a closing one. Returns the runner
    // (none when an opening cutscene was already seen and the countdown started instead).
    static Ref<CutsceneHandler> playCutsceneOf(const Context& ctx, const String& name, Bool endsSong);

    // The video file of a cutscene name ("" for a name outside the table); rare picks the
    // "deepdark" variant.
    static String videoOf(const String& name, Bool rare);
    // The times of the chat events of a name, in seconds of the cutscene clock.
    static std::vector<Float> chatTimes(const String& name, Bool rare);
};

}  // namespace game
