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
#include "source/framerate/DebugText.h"
#include "source/notes/Note.h"
#include "source/notes/StrumNote.h"
#include "source/play/AnimName.h"
#include "source/play/DialogueBox.h"
#include "source/play/HudSprites.h"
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

using hudSprites::centreX;
using hudSprites::image;
using hudSprites::text;
using hudSprites::widen;

namespace {

using platform::ascii::lower;

Ref<HealthIcon> icon(const String& name, Bool player, const Character* owner) {
    const String path = owner && owner->iconPath ? *owner->iconPath : name;
    return platform::makeRef<HealthIcon>(name, player, path);
}

}  // namespace

const PlayHud::Text& PlayHud::buildScreenshotText(const String& font) {
    ssText = platform::makeRef<VxText>(20, 50, VxG::width, "", 20);
    ssText->setFormat(font, 24, VxColor(0xFFFFFFFFu), "left", VxTextBorderStyle::SHADOW,
                      VxColor(0xFF3F3F3Fu));
    ssText->set_alpha(0);
    return ssText;
}

void PlayHud::buildChatGroup() { chatGroup = platform::makeRef<vexel::VxTypedSpriteGroup<VxSprite>>(0, 0); }

Ref<vexel::VxBasic> PlayHud::buildDebugPage(const Ref<vexel::VxCameraList>& cameras) {
    Ref<DebugText> page = platform::makeRef<DebugText>();
    page->set_cameras(cameras);
    page->set_visible(DebugText::on);
    debugText = page;
    return page;
}

void PlayHud::hideOpponentIcon() {
    if (iconP2) iconP2->set_alpha(0);
}

void PlayHud::buildHealthBar(Bool down) {
    // The plain health bar: frame, opponent side, fill over it, multiplied front.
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

void PlayHud::buildScoreLine(Bool down, Bool heartHealth) {
    // The score line and the spectator label.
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
    if (heartHealth && down) scoreTxt->y = 5;
    ctx_.screen.add(scoreTxt);
    SpectatorModeState =
        text(healthBarFront->x + healthBarFront->width / 2 - 75, healthBarFront->y + (down ? 100 : -100), 0,
             "", 20, 42, 0xFFFFFFFFu, "right", VxTextBorderStyle::OUTLINE, 0xFF000000u);
    if (SaveValue::flag("SpectatorMode")) ctx_.screen.add(SpectatorModeState);
}

void PlayHud::buildIcons(Bool down, const SongTraits& traits, const DuoSingers& duo) {
    // Icons, resting on the bar.
    iconP1 = icon(ctx_.SONG->getString("player1"), true, ctx_.boyfriend.get());
    iconP2 = icon(ctx_.SONG->getString("player2"), false, ctx_.dad.get());
    for (HealthIcon* i : {iconP1.get(), iconP2.get()}) i->ogPos->y = healthBar->y - i->height / 2;
    if (down && lower(iconP2->curChar) == "warden") iconP2->ogPos->y += 25;
    if (duo.shown) {
        duoBFIcon = icon("bf-borin fe", true, duo.player);
        duoBFIcon->ogPos->y = healthBar->y - duoBFIcon->height / 2;
        duoBFIcon->x = iconP1->x + 50;
        duoBFIcon->updateHitbox();
        ctx_.screen.add(duoBFIcon);
        duoBFIcon->set_visible(false);
        duoDadIcon = icon("borin zolt", false, duo.opponent);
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

void PlayHud::buildXpBar() {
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
}

void PlayHud::buildXpText(Float hotbarY) {
    // The bar rests just above the hotbar, its level text on it.
    xpBar->y = hotbarY - 20;
    xpText = text(xpBar->x, xpBar->y - 13, xpBar->width, "", 25, 25, 0x0097CE6Au, "center",
                  VxTextBorderStyle::OUTLINE, 0xFF000000u);
    xpText->set_borderSize(1.5);
    xpText->set_borderQuality(0);
    xpText->antialiasing = true;
    xpText->set_text(num::toString(xpBar->get_value()));
    ctx_.screen.add(xpText);
}

void PlayHud::buildComboText(Bool heartHealth) {
    // The combo-loss text, above the hearts.
    xpTextCombo = text(xpBar->x, xpBar->y - (heartHealth ? 80 : 85), xpBar->width, Language::comboLoss, 35,
                       35, 0x0083C768u, "center", VxTextBorderStyle::SHADOW, 0xFF081C11u);
    xpTextCombo->set_borderSize(3.5);
    xpTextCombo->set_borderQuality(0);
    xpTextCombo->antialiasing = false;
    xpTextCombo->set_alpha(0);
    xpTextCombo->set_text(Language::comboLoss);
    ctx_.screen.add(xpTextCombo);
}

void PlayHud::buildComboPicture() {
    // The combo picture rests on its last frame.
    awesomeCombo = hudSprites::comboPicture();
    ctx_.screen.add(awesomeCombo);
    // Fixed on screen.
    for (VxSprite* s :
         {healthBarBG.get(), static_cast<VxSprite*>(healthBar.get()), healthBarFront.get(),
          static_cast<VxSprite*>(scoreTxt.get()), static_cast<VxSprite*>(SpectatorModeState.get()),
          static_cast<VxSprite*>(xpBar.get()), static_cast<VxSprite*>(xpText.get()),
          static_cast<VxSprite*>(xpTextCombo.get()), awesomeCombo.get()})
        s->scrollFactor->set(0, 0);
}

void PlayHud::showOn(const Ref<vexel::VxCameraList>& hud, const Ref<vexel::VxCamera>& menu) {
    for (vexel::VxBasic* b :
         {static_cast<vexel::VxBasic*>(healthBar.get()), static_cast<vexel::VxBasic*>(healthBarDad.get()),
          static_cast<vexel::VxBasic*>(healthBarFront.get()), static_cast<vexel::VxBasic*>(healthBarBG.get()),
          static_cast<vexel::VxBasic*>(duoBFIcon.get()), static_cast<vexel::VxBasic*>(duoDadIcon.get()),
          static_cast<vexel::VxBasic*>(iconP1.get()), static_cast<vexel::VxBasic*>(iconP2.get()),
          static_cast<vexel::VxBasic*>(scoreTxt.get()), static_cast<vexel::VxBasic*>(xpBar.get()),
          static_cast<vexel::VxBasic*>(xpText.get()), static_cast<vexel::VxBasic*>(xpTextCombo.get()),
          static_cast<vexel::VxBasic*>(awesomeCombo.get())})
        if (b) b->set_cameras(hud);
    if (chatGroup) chatGroup->set_cameras(vexel::VxCameraList::of(menu));
    if (ssText) ssText->set_cameras(vexel::VxCameraList::of(menu));
}

void PlayHud::placeIcons(Bool heartHealth, Float hotbarLeft, Float hotbarRight) {
    if (heartHealth) {
        iconP1->ogPos->x = hotbarRight + 25;
        iconP2->ogPos->x = hotbarLeft - iconP2->ogWidth - 25;
        iconP1->ogPos->y = iconP2->ogPos->y = xpBar->y - 50;
    } else {
        iconP1->ogPos->x = healthBar->x + healthBar->width - 50;
        iconP2->ogPos->x = healthBar->x - iconP2->ogWidth + 50;
    }
}

void PlayHud::buildBotplayText() {
    botplayTxt = platform::makeRef<VxText>(
        scoreTxt->x - 20, SaveValue::flag("downscroll") ? VxG::height - 60 : -1, VxG::width, "Botplay", 20);
    shadowText(*botplayTxt, 20, 2, "left");
    botplayTxt->antialiasing = false;
    botplayTxt->scrollFactor->set(0, 0);
    botplayTxt->set_cameras(vexel::VxCameraList::of(ctx_.stage.camHUD()));
    botplayTxt->scale->set(1.5, 1.5);
    botplayTxt->updateHitbox();
    botplayTxt->set_visible(ctx_.botPlay);
    ctx_.screen.add(botplayTxt);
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

Float PlayHud::experience() const { return xpBar ? xpBar->get_value() : -1; }

Float PlayHud::experienceLeft() const { return xpBar ? xpBar->x : 0; }

Float PlayHud::xpBarY() const { return xpBar ? xpBar->y : 0; }

void PlayHud::spendExperience() {
    if (!xpBar) return;
    vexel::VxTweenOptions options;
    options.onUpdate = [this](vexel::VxTween*) { updateText(); };
    options.onComplete = [this](vexel::VxTween*) { updateText(); };
    vexel::VxTween::tween(xpBar, {{"value", 0}}, 1, &options);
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
