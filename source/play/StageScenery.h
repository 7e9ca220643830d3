#pragma once

#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/core/RefCounted.h"
#include "platform/core/Types.h"

namespace vexel {
class VxBasic;
class VxCamera;
class VxSprite;
class VxVideoSprite;
}  // namespace vexel

namespace game {

enum class StageKind;
class BlurVignetteShader;
class ChromaticAberration;

using platform::Bool;
using platform::Float;
using platform::Int;
using platform::Ref;
using platform::String;

// The scenery of the nine stages. A table row per stage gives its camera values, screen
// shaders and the builders of its three layers (behind the singers, between the opponent
// and the player, in front); create calls them in that order around the characters. The
// sprites the song events use are members by the names the events give them (reachable
// through byName); members of other stages stay null. A missing atlas or image gives a
// trace line and an empty transparent sprite, so events keep finding what they name.
class StageScenery {
public:
    // What the builders touch on the play screen.
    struct Context {
        // Adds an object to the screen's members (draw order is add order).
        std::function<void(const Ref<vexel::VxBasic>&)> add;
        Ref<vexel::VxCamera> camGame, camHUD, camOther;
        // The save's "vfx": screen shaders only with it.
        Bool vfx = false;
        // The screen's resting zoom (its setter ignores it while zoom changes are locked),
        // the camera's lag and whether the opponent dances.
        std::function<void(Float)> setDefaultCamZoom;
        Float* camMovement = nullptr;
        Bool* dadcanDance = nullptr;
        // The file of a video id; none when the pack lacks it.
        std::function<std::optional<String>(const String& id)> videoFile;
    };

    enum class Shader { NONE, CHROM, VIGNETTE };
    struct Row {
        std::string_view name;
        Float zoom;
        std::optional<Float> camMovement;
        Bool dadcanDance;
        Shader shader;
        // The chromatic offsets (red, green, blue) when shader is CHROM.
        Float r, g, b;
        // camHUD at alpha 0 from layer 1, or from layer 3.
        Bool hudHiddenBack, hudHiddenFront;
        void (*back)(StageScenery&, Context&);
        void (*middle)(StageScenery&, Context&);
        void (*front)(StageScenery&, Context&);
    };

    StageScenery();
    ~StageScenery();
    StageScenery(StageScenery&&) noexcept;
    StageScenery& operator=(StageScenery&&) noexcept;

    // The images (atlas or plain, as keys below "images/") the three layers of a chart's
    // stage load, for loads made ahead of the build.
    static const std::vector<std::string_view>& imageKeys(const String& chartStage);
    // The singers a stage keeps in reserve (made with the stage, not added; its song events
    // swap them in), by character name.
    struct SpareSingers {
        std::vector<std::string_view> players, opponents;
    };
    static const SpareSingers& spareSingers(StageKind stage);
    // The stage a chart's stage field names; "stage" for any other value.
    static String stageName(const String& chartStage);
    // The colours of the full-screen overlays the play screen lays over every stage (the
    // white one over all but "pigo").
    static constexpr uint32_t BLACK_OVERLAY = 0xFF000000u;
    static constexpr uint32_t WHITE_OVERLAY = 0xFFFFFFFFu;
    // The full-screen graphic of a video sprite (the fall video, a cutscene's video) before
    // its first picture.
    static constexpr uint32_t VIDEO_FILL = 0x00000000u;
    static const Row& row(const String& stage);

    // Chooses the row of a stage name without building anything (for the later layers of a
    // stage built before).
    void select(const String& stage);
    // Layer 1: chooses the stage, sets its camera values and shaders, adds the back scenery.
    void buildBack(const String& chartStage, Context& ctx);
    // Layer 2: after the opponent, before the player.
    void buildMiddle(Context& ctx);
    // Layer 3: after the player.
    void buildFront(Context& ctx);

    String curStage = "stage";

    // [SECTION] Members the events name
    Ref<vexel::VxSprite> piglingbg, bgtrevvin, trevvin, deepDarkBG, netherBG, fortressbg, walkBG,
        daStupidPillagers, bgRunning, baldoAndGF, jukebox, bg, bg2, bg3, raidbg, gfbastion, batolomewbastion,
        deepDarkIntro, deepDarkOutro, vignette, batolomew, raidfg;
    // The fall video of "nether": loaded paused at 0 and silent, not added; the events show it.
    Ref<vexel::VxVideoSprite> videoFall;
    // Made only with "vfx".
    Ref<ChromaticAberration> chrom;
    Ref<BlurVignetteShader> butVignetteShader;

    // [SECTION] The overlays the play screen lays over every stage
    // The letterbox bars (hidden until the events slide them in), the black cover and the
    // white flash (none on "pigo").
    Ref<vexel::VxSprite> blackLow, blackTop, blackStuff, whiteStuff;

    // The member of that name (null for an unknown name or a member not built).
    vexel::VxSprite* byName(std::string_view name) const;
    // Every name byName answers.
    static const std::vector<std::string_view>& memberNames();

    // A sprite of the frames of atlas `key` ("images/" + key + ".png" and ".xml"); an
    // empty transparent one with a trace line when the pack lacks it.
    static Ref<vexel::VxSprite> atlasSprite(const String& key, Float x = 0, Float y = 0);
    // A sprite of image `key`; the same fallback.
    static Ref<vexel::VxSprite> imageSprite(const String& key, Float x = 0, Float y = 0);

private:
    const Row* row_ = nullptr;
};

}  // namespace game
