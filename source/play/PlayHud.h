#pragma once

#include <array>
#include <functional>
#include <optional>
#include <vector>

#include "source/play/HitDisplay.h"
#include "source/play/PlayPartTypes.h"
#include "source/play/ScoreProcessor.h"

namespace game {

struct SongTraits;

// The HUD of the play screen: the score line, the health and experience bars, the icons,
// the combo display, the automatic-player and spectator texts and the chat overlay.
class PlayHud : public HitDisplay {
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
    Text xpTextCombo;
    Ref<HealthIcon> iconP1;
    Ref<HealthIcon> iconP2;
    Ref<HealthIcon> duoDadIcon;
    Ref<HealthIcon> duoBFIcon;
    Text botplayTxt;
    Float botplaySine = 0;
    // The in-game debug page; none until it exists.
    Ref<vexel::VxBasic> debugText;
    Text ssText;
    Text SpectatorModeState;
    Sprite awesomeCombo;
    Bool canDoComboAnim = false;
    Ref<vexel::VxTypedSpriteGroup<vexel::VxSprite>> chatGroup;
    std::vector<Ref<vexel::VxTween>> chatTweens;
    Ref<vexel::VxTimer> scoreTimer;
    std::vector<String> dialogueChat;
    Int dialogueCount = 0;
    Bool stupidFlickerFix = false;
    String saveFormat = ".png";

    // [SECTION] Operations
    void buildHud();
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

private:
    // The experience bar emptied (with emptyBar) and the combo-break text faded in and out.
    void comboBreak(Bool emptyBar);

    // The steps of buildHud, in their order.
    void buildHealthBar(Bool down);
    void buildScoreLine(Bool down);
    void buildIcons(Bool down, const SongTraits& traits);
    void buildXpBarAndHotbar(Bool down);
    void buildItems(const SongTraits& traits);
    void buildHeartsAndComboText();
    void buildStatusIcons();
    void buildComboPictures(Bool down, const SongTraits& traits);
    void fixOnScreen();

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
