#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "source/play/CameraFollow.h"
#include "source/play/HitStage.h"
#include "source/play/PlayPartTypes.h"
#include "source/play/StageScenery.h"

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

    // [SECTION] The cameras and the points they follow
    const Ref<vexel::VxCamera>& camHUD() const { return camHUD_; }
    const Ref<vexel::VxCamera>& camOther() const { return camOther_; }
    const Ref<vexel::VxCamera>& camMenu() const { return camMenu_; }
    const Ref<vexel::VxObject>& camFollow() const { return camFollow_; }
    const Ref<vexel::VxObject>& camHudStatic() const { return camHudStatic_; }
    // A screenshot is being written.
    Bool inProgress() const { return inProgress_; }

    // The camera's values, which the song events, the judge and the script tune.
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
    // The HUD's combo picture and space prompt (the HUD makes them).
    Sprite daPressButton, pressSpace;

    // [SECTION] What the stage shows
    // The scenery of the chart's stage and the overlays over every stage: the song events
    // animate them and empty the slots of what they destroy.
    StageScenery& scenery() { return scenery_; }
    const StageScenery& scenery() const { return scenery_; }
    // Screen shaders of the stages that use them; none on the default stage.
    const Ref<vexel::VxGraphicsShader>& chrom() const { return chrom_; }
    const Ref<vexel::VxGraphicsShader>& butVignetteShader() const { return butVignetteShader_; }
    // The fall video of one stage; none elsewhere.
    const Sprite& videoFall() const { return videoFall_; }
    // Hands the fall video over and keeps none (the events destroy it when it has played).
    Sprite takeVideoFall();
    // The extra singers a script sets, and the singers the song events swap in (the first
    // of each is the chart's).
    const Ref<Character>& duoDad() const { return duoDad_; }
    const Ref<Character>& duoBF() const { return duoBF_; }
    Bool hasDuoDad() const { return hasDuoDad_; }
    Bool hasDuoBF() const { return hasDuoBF_; }
    const std::vector<Ref<Character>>& dadArray() const { return dadArray_; }
    const std::vector<Ref<Character>>& boyfriendArray() const { return boyfriendArray_; }
    // The alternate mechanic of the deep dark, once its chart has a score.
    Bool deepDarkAltMode() const { return deepDarkAltMode_; }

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

    // [SECTION] The build, in the screen's order
    // The game camera (the screen's) and the other, HUD and menu cameras, drawn in that order.
    void buildCameras();
    // Layer 1 of the stage: chooses curStage from the chart, its camera values, the back scenery.
    void buildStageBack();
    // The singers and their places, the scenery between and in front of them, the overlays
    // and the lists of singers to swap in; fills the camera start point.
    void buildCast(Float& camPosX, Float& camPosY);
    // The camera's follow point (the last chapter song's when there is one) and the still
    // points of the other and HUD cameras.
    void buildCameraTargets(Float camPosX, Float camPosY);
    // Whether the deep dark's alternate mechanic is on (from the chart's saved score).
    void chooseDeepDarkAltMode();
    // The snowball prompts (the button picture and "press space"), above the HUD's pictures
    // (PlayStageHud.cpp).
    void buildPressPrompts(Bool down, Float strumLineY, const SongTraits& traits);
    // The HUD camera shows the receptors, the dialogue and the prompts; the list is handed to
    // the other parts for theirs.
    Ref<vexel::VxCameraList> buildHudCameras();

    // [SECTION] Operations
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
    Bool deepDarkAlt() const override { return deepDarkAltMode_; }
    Bool hasSecondPlayer() const override { return hasDuoBF_; }
    Character* secondPlayer() override;

private:
    void buildStageMiddle();
    void buildStageFront();
    // The letterbox bars and the full-screen fades, on every stage.
    void buildStageOverlays();
    void buildCharacters(Float& camPosX, Float& camPosY);
    // What the scenery's builders touch: the screen's members and the cameras.
    StageScenery::Context sceneryContext();
    // A later layer of the chosen stage's scenery.
    void buildSceneryLayer(void (StageScenery::*layer)(StageScenery::Context&));

    Ref<vexel::VxCamera> camHUD_, camOther_, camMenu_;
    Ref<vexel::VxObject> camFollow_, camStatic_, camHudStatic_;
    Bool inProgress_ = false;
    StageScenery scenery_;
    Ref<vexel::VxGraphicsShader> chrom_, butVignetteShader_;
    Sprite videoFall_;
    Ref<Character> duoDad_, duoBF_;
    Bool hasDuoDad_ = false, hasDuoBF_ = false;
    std::vector<Ref<Character>> dadArray_, boyfriendArray_;
    Bool deepDarkAltMode_ = false;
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
