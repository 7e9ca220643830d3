#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "source/play/CameraFollow.h"
#include "source/play/HitStage.h"
#include "source/play/PlayPartTypes.h"

namespace game {

struct SongTraits;

// The stage of the play screen: its cameras and their control, the scenery of the stage the
// chart names, the letterbox and fade overlays and the extra singers.
// The stages the chart can name, and the fortress events' second nether; any other name plays
// as the default stage.
enum class StageKind { STAGE, BASTION, CAVE, DEEP_DARK, NETHER, NETHER2, ONWARD, PIGO, PORTAL, RAID };

class PlayStage : public HitStage {
public:
    using Sprite = Ref<vexel::VxSprite>;
    using Text = Ref<vexel::VxText>;
    using SpriteGroup = Ref<vexel::VxTypedGroup<vexel::VxSprite>>;

    // The part lives as long as the screen that made it and is handed that screen's context.
    explicit PlayStage(PlayContext& context);
    ~PlayStage();
    PlayStage(const PlayStage&) = delete;
    PlayStage& operator=(const PlayStage&) = delete;

    // The part's members by name; the play screen's registry forwards each of them here.
    static const vexel::VxPropertyRegistry& properties();

    Ref<vexel::VxCamera> camHUD;
    Ref<vexel::VxCamera> camOther;
    Ref<vexel::VxCamera> camMenu;
    Ref<vexel::VxObject> camFollow;
    Ref<vexel::VxObject> camStatic;
    Ref<vexel::VxObject> camHudStatic;
    // A screenshot is being written.
    Bool inProgress = false;
    Bool camZooming = false;
    Bool canChangeDefaultZoom = true;
    Float dadCamZoom = 1.05;
    Float bfCamZoom = 1.05;
    Float defaultCamAngle = 0;
    Float camAngle = 0;
    Float damageCamAngle = 0;
    Float camMovement = 0.09;
    Int dadCamPosX = 0;
    Int dadCamPosY = 0;
    Int bfCamPosX = 0;
    Int dadnoteMovementXoffset = 0;
    Int dadnoteMovementYoffset = 0;
    Int bfnoteMovementXoffset = 0;
    Int bfnoteMovementYoffset = 0;
    Int posOffset = 40;
    // Screen shaders of the stages that use them; none on the default stage.
    Ref<vexel::VxGraphicsShader> chrom;
    Ref<vexel::VxGraphicsShader> butVignetteShader;
    Ref<Character> duoDad;
    Ref<Character> duoBF;
    Bool hasDuoDad = false;
    Bool hasDuoBF = false;
    std::vector<Ref<Character>> dadArray;
    std::vector<Ref<Character>> boyfriendArray;
    Sprite blackLow, blackTop, blackStuff, whiteStuff, vignette, bgtrevvin, trevvin, batolomew, netherBG;
    // The fall video of one stage; none elsewhere.
    Sprite videoFall;
    Sprite fortressbg, piglingbg, gfbastion, batolomewbastion, raidbg, raidfg, daPressButton, pressSpace, bg3,
        walkBG, daStupidPillagers, jukebox, baldoAndGF, bgRunning, deepDarkBG, deepDarkIntro, deepDarkOutro,
        bg, bg2;
    Bool jukeboxDances = false;
    Bool deepDarkAltMode = false;

    // The stage by its name (the table of names); an unknown name is the default stage.
    static StageKind kindOf(std::string_view name);
    // The stage chosen by buildStageBack from the chart.
    StageKind kind() const { return kind_; }
    // Whether the chosen stage's row lets the opponent dance.
    Bool opponentDances() const { return opponentDances_; }

    // Whether the camera's turn may set its resting angle (the song events allow it).
    Bool canTween() const { return canTween_; }
    void setCanTween(Bool on) { canTween_ = on; }

    Float defaultCamZoom() const { return defaultCamZoom_; }
    // Stores the value only while canChangeDefaultZoom is set; returns the value either way.
    Float setDefaultCamZoom(Float value) {
        if (canChangeDefaultZoom) defaultCamZoom_ = value;
        return value;
    }

    // [SECTION] Operations
    // Layer 1 of the stage: chooses curStage from the chart, its camera values, the back scenery.
    void buildStageBack();
    void buildStageMiddle();
    void buildStageFront();
    // The letterbox bars and the full-screen fades, on every stage.
    void buildStageOverlays();
    // The singers and their placement; fills the camera start point.
    void buildCharacters(Float& camPosX, Float& camPosY);
    // The snowball prompts (the button picture and "press space"), above the HUD's pictures
    // (PlayStageHud.cpp).
    void buildPressPrompts(Bool down, Float strumLineY, const SongTraits& traits);
    // The HUD camera shows the receptors, the dialogue and the prompts; the list is handed to
    // the other parts for theirs.
    Ref<vexel::VxCameraList> buildHudCameras();
    // The camera starts close on the opponent.
    void tweenCamIn();
    void moveCam();
    // The screenshot key: a shot unless one is being written.
    void screenshotKey();
    // A shot of the frame, written after it renders, and its chat line.
    void screenshot();

    // [SECTION] The stage's part of the frame and of the beat hook, in the screen's order
    // Before the hooks: the HUD camera stands on its static point.
    void followHudPoint();
    // The F1 key: the HUD camera shown or hidden.
    void toggleHudCamera();
    // After the song clock: the camera's turn (once the notes are made), the zoom's and the
    // angle's return to rest and the damage tilt's decay.
    void update(Float elapsed, Bool generatedMusic);
    // Every fourth beat while zooming, both cameras zoom in a little.
    void beatHit(Int beat);

    // [SECTION] The judge's results (PlayStageHits.cpp)
    void shake(Float intensity) override;
    void singerShift(Bool player, Int lane) override;
    void followSection() override { moveCam(); }
    void startZooming() override { camZooming = true; }
    void wardenZoom(Float r) override;
    void missTilt() override { damageCamAngle = 5; }
    Bool deepDarkAlt() const override { return deepDarkAltMode; }
    Bool hasSecondPlayer() const override { return hasDuoBF; }
    Character* secondPlayer() override;

private:
    // Reached by name only (the by-name table reads and writes them).
    Ref<vexel::VxGraphicsShader> desatShader;

    Float defaultCamZoom_ = 1.05;
    Bool canTween_ = false;
    // The follow rows of the current opponent, stage and player, looked up when a name changes.
    CameraFollow follow_;

    StageKind kind_ = StageKind::STAGE;
    Bool opponentDances_ = true;
    PlayContext& ctx_;
};

}  // namespace game
