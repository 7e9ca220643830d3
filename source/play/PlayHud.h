#pragma once

#include <array>
#include <functional>
#include <optional>
#include <vector>

#include "source/play/HitDisplay.h"
#include "source/play/PlayPartTypes.h"
#include "source/play/ScoreProcessor.h"
#include "source/play/VitalsDisplay.h"

namespace game {

struct SongTraits;

// The HUD of the play screen: the score line, the health and experience bars, the icons,
// the combo display, the automatic-player and spectator texts and the chat overlay.
class PlayHud : public HitDisplay, public VitalsDisplay {
public:
    using Sprite = Ref<vexel::VxSprite>;
    using Text = Ref<vexel::VxText>;
    using SpriteGroup = Ref<vexel::VxTypedGroup<vexel::VxSprite>>;

    // The part lives as long as the screen that made it and is handed that screen's context.
    explicit PlayHud(PlayContext& context);
    ~PlayHud();
    PlayHud(const PlayHud&) = delete;
    PlayHud& operator=(const PlayHud&) = delete;

    // The part's members by name; the play screen's registry forwards each of them here.
    static const vexel::VxPropertyRegistry& properties();

    Text songName;
    Text scoreTxt;
    Ref<vexel::VxBar> healthBar;
    Sprite healthBarBG;
    Sprite healthBarFront;
    Sprite healthBarDad;
    Ref<vexel::VxBar> xpBar;
    Text xpText;
    Ref<HealthIcon> iconP1;
    Ref<HealthIcon> iconP2;
    Bool canDoComboAnim = false;
    Ref<vexel::VxTypedSpriteGroup<vexel::VxSprite>> chatGroup;
    std::vector<Ref<vexel::VxTween>> chatTweens;
    Ref<vexel::VxTimer> scoreTimer;
    std::vector<String> dialogueChat;
    Int dialogueCount = 0;

    // The second player and opponent whose icons join the main ones, when shown.
    struct DuoSingers {
        Bool shown = false;
        const Character* player = nullptr;
        const Character* opponent = nullptr;
    };

    // The in-game debug page (none until it exists), the automatic player's and the
    // spectator's labels.
    vexel::VxBasic* debugPage() const { return debugText.get(); }
    vexel::VxText* botplayText() const { return botplayTxt.get(); }
    vexel::VxText* spectatorText() const { return SpectatorModeState.get(); }
    // The file type screenshots are written as.
    const String& screenshotFormat() const { return saveFormat; }

    // [SECTION] The play's start (PlayHudBuild.cpp)
    // The screenshot notice (hidden), for the screen to add.
    const Text& buildScreenshotText(const String& font);
    // The song's dialogue lines, shown as chat lines.
    void setChatLines(std::vector<String> lines) { dialogueChat = std::move(lines); }
    void buildChatGroup();
    // The debug page on that camera, shown as last left; for the screen to add.
    Ref<vexel::VxBasic> buildDebugPage(const Ref<vexel::VxCameraList>& cameras);
    void hideOpponentIcon();

    // [SECTION] The build, in its order; the vitals' steps come between (PlayHudBuild.cpp)
    void buildHealthBar(Bool down);
    void buildScoreLine(Bool down, Bool heartHealth);
    void buildIcons(Bool down, const SongTraits& traits, const DuoSingers& duo);
    void buildXpBar();
    // The experience bar rests 20 above the hotbar's top; its level text on it.
    void buildXpText(Float hotbarY);
    Float xpBarY() const;
    void buildComboText(Bool heartHealth);
    void buildComboPicture();
    // The HUD's displays take the HUD camera, the chat the menu camera.
    void showOn(const Ref<vexel::VxCameraList>& hud, const Ref<vexel::VxCamera>& menu);
    // The icons' resting places: on the hotbar's sides with the hearts, else at the bar's ends.
    void placeIcons(Bool heartHealth, Float hotbarLeft, Float hotbarRight);

    // [SECTION] The frame, in its order (PlayHud.cpp)
    // The spectator's hidden HUD (once), the debug page key (F3) and the icon key (NINE).
    void updateKeys(Bool spectator, vexel::VxCamera* camHUD);
    // The health bar follows the health, 5 % of the way each frame.
    void followHealth(const HealthView& health);
    // The automatic player's label pulses.
    void update(Float elapsed);
    // The second icons rest beside the main ones.
    void placeDuoIcons();
    // With the hearts, the bar's pieces are hidden.
    void hideBarForHearts(Bool heartHealth);
    // The script's layout: the health displays of the play's kind, the icons and the score line
    // shown, or all hidden.
    void showHealthDisplays(Bool shown, Bool heartHealth);
    // Each icon shows losing, winning or neither by the health.
    void showIconFrames(const HealthView& health);

    // [SECTION] Operations
    void buildBotplayText();
    // A line of the themed chat overlay (PlayHudChat.cpp); a missing message is an empty
    // line.
    void addChatMessage(const std::optional<String>& message);
    void updateText();
    void tryAwesomeCombo();
    // The score line of the frame, remade only when one of its figures changed.
    void showScore(const ScoreTotals& score, Int nps, Int maxNPS, const RatingCounts& counts);

    // [SECTION] The judge's results
    void headHit() override;
    void missShown() override;
    void harmfulBreak() override { comboBreak(true); }
    void comboLost() override;
    Bool wardenIcon() const override;
    vexel::VxSprite* playerIcon() override;
    vexel::VxSprite* secondPlayerIcon() override;

    // [SECTION] What the vitals see
    Bool hasExperience() const override { return static_cast<bool>(xpBar); }
    Float experience() const override;
    Float experienceLeft() const override;
    void potionTaken() override { canDoComboAnim = false; }
    void spendExperience() override;

private:
    // Reached by name only (the by-name table reads and writes them).
    Text xpTextCombo;
    Ref<HealthIcon> duoDadIcon;
    Ref<HealthIcon> duoBFIcon;
    Text botplayTxt;
    Float botplaySine = 0;
    Ref<vexel::VxBasic> debugText;
    Text ssText;
    Text SpectatorModeState;
    Sprite awesomeCombo;
    Bool stupidFlickerFix = false;
    String saveFormat = ".png";

    // The experience bar emptied (with emptyBar) and the combo-break text faded in and out.
    void comboBreak(Bool emptyBar);

    // What the score line was last made from; it is remade only when one of them changes.
    struct ScoreInputs {
        Int score = 0, scoreDef = 0, nps = 0, maxNPS = 0;
        Float accuracy = 0;
        Bool valid = false;
        bool operator==(const ScoreInputs&) const = default;
    } scoreShown_;
    String scoreLine_;

    PlayContext& ctx_;
};

}  // namespace game
