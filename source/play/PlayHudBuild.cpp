// The HUD's build and its figures: both health displays (the plain bar and the themed hearts, hotbar, XP bar
// and status icons), the score line, the icons, the combo pictures, the camera of each element and the icons'
// resting places.
#include <algorithm>
#include <cctype>

#include "platform/core/Ascii.h"
#include "platform/core/Num.h"
#include "platform/display/BlendMode.h"
#include "source/characters/Boyfriend.h"
#include "source/characters/Character.h"
#include "source/characters/HealthIcon.h"
#include "source/data/Language.h"
#include "source/data/Ratings.h"
#include "source/data/SaveValue.h"
#include "source/data/Song.h"
#include "source/data/SongTraits.h"
#include "source/notes/Note.h"
#include "source/notes/StrumNote.h"
#include "source/play/AnimName.h"
#include "source/play/DialogueBox.h"
#include "source/play/PlayState.h"
#include "source/shell/Paths.h"
#include "source/shell/ShadowText.h"
#include "vexel/VxCamera.h"
#include "vexel/VxCameraList.h"
#include "vexel/VxG.h"
#include "vexel/VxSprite.h"
#include "vexel/animation/VxAnimationController.h"
#include "vexel/graphics/frames/VxAtlasFrames.h"
#include "vexel/group/VxTypedGroup.h"
#include "vexel/group/VxTypedSpriteGroup.h"
#include "vexel/math/VxPoint.h"
#include "vexel/math/VxRandom.h"
#include "vexel/system/VxSound.h"
#include "vexel/system/frontEnds/SoundFrontEnd.h"
#include "vexel/text/VxText.h"
#include "vexel/tweens/VxEase.h"
#include "vexel/tweens/VxTween.h"
#include "vexel/tweens/misc/VarTween.h"
#include "vexel/ui/VxBar.h"

namespace game {

using vexel::VxBar;
using vexel::VxBarFillDirection;
using vexel::VxColor;
using vexel::VxG;
using vexel::VxSprite;
using vexel::VxText;
using vexel::VxTextBorderStyle;
namespace num = platform::num;

namespace {

Ref<VxSprite> image(Float x, Float y, const String& key) {
    auto s = platform::makeRef<VxSprite>(x, y);
    s->loadGraphic(Paths::image(key));
    return s;
}

// Scaled to the whole part of factor × its width, hitbox updated.
void widen(VxSprite& s, Float factor) {
    s.setGraphicSize(num::toInt(s.width * factor));
    s.updateHitbox();
}

void centreX(VxSprite& s) { s.x = (VxG::width - s.width) / 2; }

Ref<VxText> text(Float x, Float y, Float fieldWidth, const String& content, Int size, Int formatSize,
                 uint32_t color, const char* align, VxTextBorderStyle style, uint32_t border) {
    auto t = platform::makeRef<VxText>(x, y, fieldWidth, content, size);
    t->setFormat(Language::fontPath(), formatSize, VxColor(color), String(align), style, VxColor(border));
    return t;
}

using platform::ascii::lower;

Ref<vexel::VxCameraList> only(const Ref<vexel::VxCamera>& camera) {
    return platform::makeRef<vexel::VxCameraList>(std::initializer_list<Ref<vexel::VxCamera>>{camera});
}

Ref<HealthIcon> icon(const String& name, Bool player, const Character* owner) {
    const String path = owner && owner->iconPath ? *owner->iconPath : name;
    return platform::makeRef<HealthIcon>(name, player, path);
}

}  // namespace

void PlayHud::buildHud() {
    const Bool down = SaveValue::flag("downscroll");
    const SongTraits& traits = SongTraits::of(PlayState::lowerSongName());

    buildHealthBar(down);
    buildScoreLine(down);
    buildIcons(down, traits);
    buildXpBarAndHotbar(down);
    buildItems(traits);
    buildHeartsAndComboText();
    buildStatusIcons();
    buildComboPictures(down, traits);
    fixOnScreen();
}

void PlayHud::buildHealthBar(Bool down) {
    // 1. The plain health bar: frame, opponent side, fill over it, multiplied front.
    healthBarBG = image(100, VxG::height * 0.83, "healthBarBG_short");
    if (down) healthBarBG->y = 50;
    centreX(*healthBarBG);
    ctx_.screen.add(healthBarBG);
    healthBar =
        platform::makeRef<VxBar>(healthBarBG->x + 4, healthBarBG->y + 4, VxBarFillDirection::RIGHT_TO_LEFT,
                                 std::max(1, num::toInt(healthBarBG->width - 8)),
                                 std::max(1, num::toInt(healthBarBG->height - 8)), nullptr, "health", 0, 2);
    healthBar->set_numDivisions(num::toInt(healthBar->width * 0.25));
    healthBar->createFilledBar(VxColor(0x00000000u), VxColor(0xFFFFFFFFu));
    healthBar->set_color(VxColor(static_cast<uint32_t>(ctx_.boyfriend->iconColor)));
    healthBarDad = platform::makeRef<VxSprite>(healthBarBG->x + 4, healthBarBG->y + 4);
    healthBarDad->makeGraphic(healthBar->barWidth, healthBar->barHeight, 0xFFFFFFFFu);
    healthBarDad->set_color(VxColor(static_cast<uint32_t>(ctx_.dad->iconColor)));
    ctx_.screen.add(healthBarDad);
    ctx_.screen.add(healthBar);
    healthBarFront = image(healthBarBG->x, healthBarBG->y, "healthBar_short");
    healthBarFront->set_blend(platform::BlendMode::MULTIPLY);
    ctx_.screen.add(healthBarFront);
}

void PlayHud::buildScoreLine(Bool down) {
    // 2.–3. Score line and the spectator label.
    scoreTxt = text(0, healthBarBG->y + 36, VxG::width, "", 20, 24, 0xFFFFFFFFu, "left",
                    VxTextBorderStyle::SHADOW, 0xFF3F3F3Fu);
    scoreTxt->set_borderSize(2);
    scoreTxt->set_borderQuality(0);
    // The line is set again whenever a figure changes: its storage is made once, for the
    // longest line.
    const Int longest = Ratings::longestRanking();
    scoreTxt->reserveText(longest);
    scoreLine_.reserve(static_cast<size_t>(longest));
    scoreTxt->set_text(Ratings::CalculateRanking(0, 0, 0, 0, 0, ctx_.counts()));
    scoreTxt->updateHitbox();
    scoreTxt->y = VxG::height - scoreTxt->height - 30;
    scoreTxt->x = 30;
    if (ctx_.vitals.useTerravoxHealth && down) scoreTxt->y = 5;
    ctx_.screen.add(scoreTxt);
    SpectatorModeState =
        text(healthBarFront->x + healthBarFront->width / 2 - 75, healthBarFront->y + (down ? 100 : -100), 0,
             "", 20, 42, 0xFFFFFFFFu, "right", VxTextBorderStyle::OUTLINE, 0xFF000000u);
    if (SaveValue::flag("SpectatorMode")) ctx_.screen.add(SpectatorModeState);
}

void PlayHud::buildIcons(Bool down, const SongTraits& traits) {
    // 4. Icons, resting on the bar.
    iconP1 = icon(ctx_.SONG->getString("player1"), true, ctx_.boyfriend.get());
    iconP2 = icon(ctx_.SONG->getString("player2"), false, ctx_.dad.get());
    for (HealthIcon* i : {iconP1.get(), iconP2.get()}) i->ogPos->y = healthBar->y - i->height / 2;
    if (down && lower(iconP2->curChar) == "warden") iconP2->ogPos->y += 25;
    if (ctx_.stage.hasDuoDad) {
        duoBFIcon = icon("bf-borin fe", true, ctx_.stage.duoBF.get());
        duoBFIcon->ogPos->y = healthBar->y - duoBFIcon->height / 2;
        duoBFIcon->x = iconP1->x + 50;
        duoBFIcon->updateHitbox();
        ctx_.screen.add(duoBFIcon);
        duoBFIcon->set_visible(false);
        duoDadIcon = icon("borin zolt", false, ctx_.stage.duoDad.get());
        duoDadIcon->ogPos->y = healthBar->y - duoDadIcon->height / 2;
        duoDadIcon->x = iconP2->x - 50;
        duoDadIcon->updateHitbox();
        ctx_.screen.add(duoDadIcon);
        duoDadIcon->set_visible(false);
    }
    ctx_.screen.add(iconP1);
    ctx_.screen.add(iconP2);
    if (traits.hidesOpponentIcon) iconP2->set_alpha(0);
}

void PlayHud::buildXpBarAndHotbar(Bool down) {
    // 5.–7. XP bar and hotbar.
    xpBar = platform::makeRef<VxBar>(0, 0, VxBarFillDirection::LEFT_TO_RIGHT, 90, 5, nullptr, "xp", 0, 90);
    xpBar->set_numDivisions(90);
    xpBar->scale->set(3, 3);
    xpBar->createImageBar(Paths::image("hudTerravox/XPBarEmpty"),
                          Paths::image("hudTerravox/XPBarFullColored"), VxColor(0xFF000000u),
                          VxColor(0xFFFFFFFFu));
    xpBar->updateHitbox();
    centreX(*xpBar);
    xpBar->antialiasing = false;
    ctx_.screen.add(xpBar);
    ctx_.vitals.hotbar = image(0, 0, "hudTerravox/hotbar");
    widen(*ctx_.vitals.hotbar, 3);
    centreX(*ctx_.vitals.hotbar);
    ctx_.vitals.hotbar->antialiasing = false;
    ctx_.screen.add(ctx_.vitals.hotbar);
    if (down) {
        xpBar->y = 80;
        ctx_.vitals.hotbar->y = xpBar->y + 20;
    } else {
        ctx_.vitals.hotbar->y = VxG::height - ctx_.vitals.hotbar->height - 6;
        xpBar->y = ctx_.vitals.hotbar->y - 20;
    }
    xpText = text(xpBar->x, xpBar->y - 13, xpBar->width, "", 25, 25, 0x0097CE6Au, "center",
                  VxTextBorderStyle::OUTLINE, 0xFF000000u);
    xpText->set_borderSize(1.5);
    xpText->set_borderQuality(0);
    xpText->antialiasing = true;
    xpText->set_text(num::toString(xpBar->get_value()));
    ctx_.screen.add(xpText);
}

void PlayHud::buildItems(const SongTraits& traits) {
    // 8.–12. Items by song.
    const String firstItem = traits.firstItem;
    if (traits.noDamage) ctx_.vitals.canTakeDamage = false;
    if (traits.snowballs) ctx_.vitals.canDieFromResetButton = false;
    const String secondItem = traits.secondItem;
    auto item = [](const String& name, Float x, Float y) {
        Ref<VxSprite> s = image(x, y, "hudTerravox/items/" + name);
        s->setGraphicSize(48);
        s->updateHitbox();
        s->antialiasing = false;
        return s;
    };
    ctx_.vitals.slot1 = item(firstItem, ctx_.vitals.hotbar->x + 9, ctx_.vitals.hotbar->y + 9);
    ctx_.screen.add(ctx_.vitals.slot1);
    if (traits.hidesFirstItem) ctx_.vitals.slot1->set_visible(false);
    ctx_.vitals.slot2 = item(secondItem, ctx_.vitals.hotbar->x + 69, ctx_.vitals.hotbar->y + 9);
    ctx_.vitals.slot2->set_visible(false);
    ctx_.screen.add(ctx_.vitals.slot2);
    ctx_.vitals.slot2count = text(ctx_.vitals.slot2->x, ctx_.vitals.slot2->y + 21, 48, "16", 24, 24,
                                  0xFFFFFFFFu, "right", VxTextBorderStyle::SHADOW, 0xFF3F3F3Fu);
    ctx_.vitals.slot2count->set_borderSize(2.4);
    ctx_.vitals.slot2count->set_borderQuality(0);
    if (traits.showsSecondItem) ctx_.vitals.slot2->set_visible(true);
    if (traits.snowballs) ctx_.screen.add(ctx_.vitals.slot2count);
    ctx_.vitals.slot3 = item("regen_potion", ctx_.vitals.hotbar->x + 129, ctx_.vitals.hotbar->y + 9);
    ctx_.screen.add(ctx_.vitals.slot3);
    ctx_.vitals.slotSelect =
        image(ctx_.vitals.slot1->x - 12, ctx_.vitals.slot1->y - 12, "hudTerravox/select");
    widen(*ctx_.vitals.slotSelect, 3);
    ctx_.vitals.slotSelect->antialiasing = false;
    ctx_.screen.add(ctx_.vitals.slotSelect);
}

void PlayHud::buildHeartsAndComboText() {
    // 13.–14. The hearts' group (filled when the countdown starts) and the combo-loss text.
    ctx_.vitals.terravoxHealthBarYinit = xpBar->y - 30;
    ctx_.vitals.terravoxHealthBar = platform::makeRef<vexel::VxTypedGroup<VxSprite>>();
    ctx_.screen.add(ctx_.vitals.terravoxHealthBar);
    xpTextCombo =
        text(xpBar->x, xpBar->y - (ctx_.vitals.useTerravoxHealth ? 80 : 85), xpBar->width,
             Language::comboLoss, 35, 35, 0x0083C768u, "center", VxTextBorderStyle::SHADOW, 0xFF081C11u);
    xpTextCombo->set_borderSize(3.5);
    xpTextCombo->set_borderQuality(0);
    xpTextCombo->antialiasing = false;
    xpTextCombo->set_alpha(0);
    xpTextCombo->set_text(Language::comboLoss);
    ctx_.screen.add(xpTextCombo);
}

void PlayHud::buildStatusIcons() {
    // 15. Status icons with their texts, hidden until an effect runs.
    auto status = [](const char* key) {
        Ref<VxSprite> s = image(0, 0, String("hudTerravox/") + key);
        widen(*s, 3);
        s->setPosition(VxG::width - s->width, 200);
        s->set_visible(false);
        return s;
    };
    auto statusText = [](const VxSprite& s, Bool level) {
        Ref<VxText> t = level ? text(s.x + s.width / 2, s.y + 35, s.width / 2, "II", 8, 25, 0xFFFFFFFFu,
                                     "center", VxTextBorderStyle::NONE, 0xFF000000u)
                              : text(s.x, s.y + 55, s.width, "0", 8, 25, 0xFFFFFFFFu, "center",
                                     VxTextBorderStyle::NONE, 0xFF000000u);
        t->set_visible(false);
        return t;
    };
    ctx_.vitals.regenIconStatus = status("regeneration");
    ctx_.vitals.regenIconLevel = statusText(*ctx_.vitals.regenIconStatus, true);
    ctx_.vitals.regenIconTimer = statusText(*ctx_.vitals.regenIconStatus, false);
    ctx_.screen.add(ctx_.vitals.regenIconStatus);
    ctx_.screen.add(ctx_.vitals.regenIconLevel);
    ctx_.screen.add(ctx_.vitals.regenIconTimer);
    ctx_.vitals.poisonIconStatus = status("poison");
    ctx_.vitals.poisonIconTimer = statusText(*ctx_.vitals.poisonIconStatus, false);
    ctx_.screen.add(ctx_.vitals.poisonIconStatus);
    ctx_.screen.add(ctx_.vitals.poisonIconTimer);
    ctx_.vitals.witherIconStatus = status("wither");
    ctx_.vitals.witherIconTimer = statusText(*ctx_.vitals.witherIconStatus, false);
    ctx_.screen.add(ctx_.vitals.witherIconStatus);
    ctx_.screen.add(ctx_.vitals.witherIconTimer);
}

void PlayHud::buildComboPictures(Bool down, const SongTraits& traits) {
    // 16.–17. The combo pictures rest on their last frame; "press space" is hidden.
    auto comboPicture = [] {
        auto s = platform::makeRef<VxSprite>();
        s->setFrames(Paths::getSparrowAtlas("hudassets/awesome_combo"));
        s->animation->addByPrefix("combo", "awesome combo idle", 30, false);
        s->antialiasing = false;
        s->setGraphicSize(num::toInt(s->width));
        s->animation->play(String("combo"), true);
        s->animation->finish();
        return s;
    };
    awesomeCombo = comboPicture();
    ctx_.screen.add(awesomeCombo);
    ctx_.stage.daPressButton = comboPicture();
    ctx_.screen.add(ctx_.stage.daPressButton);
    ctx_.stage.pressSpace = platform::makeRef<VxSprite>();
    ctx_.stage.pressSpace->setFrames(Paths::getSparrowAtlas("hudassets/press space"));
    ctx_.stage.pressSpace->animation->addByPrefix("prepare", "PRESS SPACE", 10, false);
    ctx_.stage.pressSpace->animation->addByPrefix("pressed", "SPACE PRESSED", 10, false);
    ctx_.stage.pressSpace->antialiasing = false;
    ctx_.stage.pressSpace->setGraphicSize(num::toInt(ctx_.stage.pressSpace->width * 3));
    ctx_.stage.pressSpace->animation->play(String("prepare"));
    centreX(*ctx_.stage.pressSpace);
    ctx_.stage.pressSpace->y = down ? VxG::height - 150 : ctx_.judge.strumLine->y + 50;
    ctx_.stage.pressSpace->set_visible(false);
    if (traits.snowballs) {
        ctx_.screen.add(ctx_.stage.pressSpace);
        PlayState::setWindowDarkMode(true);
    }
}

void PlayHud::fixOnScreen() {
    // Fixed on screen.
    for (VxSprite* s :
         {healthBarBG.get(), static_cast<VxSprite*>(healthBar.get()), healthBarFront.get(),
          static_cast<VxSprite*>(scoreTxt.get()), static_cast<VxSprite*>(SpectatorModeState.get()),
          static_cast<VxSprite*>(xpBar.get()), static_cast<VxSprite*>(xpText.get()),
          static_cast<VxSprite*>(ctx_.vitals.slot2count.get()), static_cast<VxSprite*>(xpTextCombo.get()),
          awesomeCombo.get(), ctx_.stage.daPressButton.get()})
        s->scrollFactor->set(0, 0);
}

void PlayStage::buildHudCameras() {
    const Ref<vexel::VxCameraList> hud = only(camHUD);
    std::vector<vexel::VxBasic*> onHud{ctx_.strumLineNotes.get(),        ctx_.vitals.terravoxHealthBar.get(),
                                       ctx_.judge.grpNoteSplashes.get(), ctx_.judge.notes.get(),
                                       ctx_.hud.healthBar.get(),         ctx_.hud.healthBarDad.get(),
                                       ctx_.hud.healthBarFront.get(),    ctx_.hud.healthBarBG.get()};
    if (hasDuoDad) {
        onHud.push_back(ctx_.hud.duoBFIcon.get());
        onHud.push_back(ctx_.hud.duoDadIcon.get());
    }
    for (vexel::VxBasic* b : {static_cast<vexel::VxBasic*>(ctx_.hud.iconP1.get()),
                              static_cast<vexel::VxBasic*>(ctx_.hud.iconP2.get()),
                              static_cast<vexel::VxBasic*>(ctx_.hud.scoreTxt.get()),
                              static_cast<vexel::VxBasic*>(ctx_.flow.dialogueBox.get()),
                              static_cast<vexel::VxBasic*>(ctx_.hud.xpBar.get()),
                              static_cast<vexel::VxBasic*>(ctx_.hud.xpText.get()),
                              static_cast<vexel::VxBasic*>(ctx_.hud.xpTextCombo.get()),
                              static_cast<vexel::VxBasic*>(ctx_.vitals.hotbar.get()),
                              static_cast<vexel::VxBasic*>(ctx_.vitals.slot1.get()),
                              static_cast<vexel::VxBasic*>(ctx_.vitals.slot2.get()),
                              static_cast<vexel::VxBasic*>(ctx_.vitals.slot2count.get()),
                              static_cast<vexel::VxBasic*>(ctx_.vitals.slot3.get()),
                              static_cast<vexel::VxBasic*>(ctx_.vitals.slotSelect.get()),
                              static_cast<vexel::VxBasic*>(ctx_.vitals.regenIconStatus.get()),
                              static_cast<vexel::VxBasic*>(ctx_.vitals.regenIconLevel.get()),
                              static_cast<vexel::VxBasic*>(ctx_.vitals.regenIconTimer.get()),
                              static_cast<vexel::VxBasic*>(ctx_.vitals.poisonIconStatus.get()),
                              static_cast<vexel::VxBasic*>(ctx_.vitals.poisonIconTimer.get()),
                              static_cast<vexel::VxBasic*>(ctx_.vitals.witherIconStatus.get()),
                              static_cast<vexel::VxBasic*>(ctx_.vitals.witherIconTimer.get()),
                              static_cast<vexel::VxBasic*>(ctx_.hud.awesomeCombo.get()),
                              static_cast<vexel::VxBasic*>(pressSpace.get())})
        onHud.push_back(b);
    for (vexel::VxBasic* b : onHud)
        if (b) b->set_cameras(hud);
    if (ctx_.hud.chatGroup) ctx_.hud.chatGroup->set_cameras(only(camMenu));

    if (ctx_.vitals.useTerravoxHealth) {
        ctx_.hud.iconP1->ogPos->x = ctx_.vitals.hotbar->x + ctx_.vitals.hotbar->width + 25;
        ctx_.hud.iconP2->ogPos->x = ctx_.vitals.hotbar->x - ctx_.hud.iconP2->ogWidth - 25;
        ctx_.hud.iconP1->ogPos->y = ctx_.hud.iconP2->ogPos->y = ctx_.hud.xpBar->y - 50;
    } else {
        ctx_.hud.iconP1->ogPos->x = ctx_.hud.healthBar->x + ctx_.hud.healthBar->width - 50;
        ctx_.hud.iconP2->ogPos->x = ctx_.hud.healthBar->x - ctx_.hud.iconP2->ogWidth + 50;
    }
}

void PlayHud::buildBotplayText() {
    botplayTxt = platform::makeRef<VxText>(
        scoreTxt->x - 20, SaveValue::flag("downscroll") ? VxG::height - 60 : -1, VxG::width, "Botplay", 20);
    shadowText(*botplayTxt, 20, 2, "left");
    botplayTxt->antialiasing = false;
    botplayTxt->scrollFactor->set(0, 0);
    botplayTxt->set_cameras(only(ctx_.stage.camHUD));
    botplayTxt->scale->set(1.5, 1.5);
    botplayTxt->updateHitbox();
    botplayTxt->set_visible(ctx_.botPlay);
    ctx_.screen.add(botplayTxt);
}

void PlayVitals::buildDurabilityBar() {
    grpDurabilityBar = platform::makeRef<vexel::VxTypedGroup<VxSprite>>();
    ctx_.screen.add(grpDurabilityBar);
    barInnerSprite = platform::makeRef<VxSprite>(slot2->x + 5, slot2->y + slot2->height - 10);
    barInnerSprite->makeGraphic(
        std::max(1, num::toInt(slot2->width - 10)), 5,
        static_cast<uint32_t>(durabilityColor.empty() ? 0xFF000000u : durabilityColor[0][2]));
    barInnerSprite->set_cameras(only(ctx_.stage.camHUD));
    grpDurabilityBar->add(barInnerSprite);
    barOuterSprite = platform::makeRef<VxSprite>(barInnerSprite->x, barInnerSprite->y);
    barOuterSprite->makeGraphic(1, 5, 0xFFFFFFFFu);
    barOuterSprite->set_cameras(only(ctx_.stage.camHUD));
    grpDurabilityBar->add(barOuterSprite);
}

void PlayHud::showScore(const ScoreTotals& score, Int nps, Int maxNPS, const RatingCounts& counts) {
    if (!scoreTxt) return;
    const ScoreInputs in{score.songScore, score.songScoreDef, nps, maxNPS, score.accuracy, true};
    if (in == scoreShown_) return;
    scoreShown_ = in;
    Ratings::CalculateRanking(scoreLine_, score.songScore, score.songScoreDef, nps, maxNPS, score.accuracy,
                              counts);
    scoreTxt->set_text(scoreLine_);
}

// [SECTION] The level text and the combo pictures

void PlayHud::updateText() {
    if (xpText && xpBar) xpText->set_text(num::toString(std::floor(xpBar->get_value() / 3)));
}

void PlayHud::tryAwesomeCombo() {
    if (ctx_.combo != 60 || canDoComboAnim) return;
    if (ctx_.boyfriend) ctx_.boyfriend->comboAnim = true;
    if (awesomeCombo && awesomeCombo->animation) awesomeCombo->animation->play(String("combo"), true);
    if (VxG::sound) VxG::sound->play(Paths::sound("misc/awesomecombo"), 0.5);
    canDoComboAnim = true;
}

void PlayHud::headHit() {
    if (xpBar && VxG::random) xpBar->set_value(xpBar->get_value() + VxG::random->float_(0.25, 1.75));
    updateText();
    tryAwesomeCombo();
}

void PlayHud::missShown() {
    if (xpBar && VxG::random) xpBar->set_value(xpBar->get_value() - VxG::random->float_(0.25, 0.75));
}

void PlayHud::comboLost() {
    canDoComboAnim = false;
    comboBreak(false);
}

Bool PlayHud::wardenIcon() const { return iconP2 && animName(iconP2.get()) == "warden"; }

vexel::VxSprite* PlayHud::playerIcon() { return iconP1.get(); }

vexel::VxSprite* PlayHud::secondPlayerIcon() { return duoBFIcon.get(); }

void PlayHud::comboBreak(Bool emptyBar) {
    if (emptyBar) {
        if (xpBar) xpBar->set_value(0);
        updateText();
    }
    if (!xpTextCombo) return;
    vexel::VxTweenOptions in;
    in.ease = vexel::VxEase::quadOut;
    // The tween holds the text while it runs: a plain pointer keeps the callback small.
    vexel::VxText* text = xpTextCombo.get();
    in.onComplete = [text](vexel::VxTween*) {
        vexel::VxTweenOptions out;
        out.ease = vexel::VxEase::quadOut;
        out.startDelay = 0.5;
        vexel::VxTween::tween(text, {{"alpha", 0}}, 1, &out);
    };
    vexel::VxTween::tween(xpTextCombo, {{"alpha", 1}}, 0.5, &in);
}

}  // namespace game
