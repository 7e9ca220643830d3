/*
 * Builds the death screen in its constructor and then waits for a button. The constructor reads
 * the characters from PlayState for the message and the sound, places everything on the top camera
 * and starts the fades and the camera move. The song's respawns trait picks between two layouts:
 * retry with exit, or a lone respawn button. The three button actions share selectedSomethin, so
 * the first one claimed shuts out the others. Retry and exit hand over to SongExit, while respawn
 * closes this screen and lets the play screen carry on.
 */
#include "source/play/DeathSubState.h"

#include <cctype>
#include <string>

#include "platform/core/Trace.h"
#include "source/characters/Boyfriend.h"
#include "source/characters/Character.h"
#include "source/characters/DeadCharacter.h"
#include "source/data/Language.h"
#include "source/data/SongTraits.h"
#include "source/menus/TerravoxButton.h"
#include "source/play/InPlayScreen.h"
#include "source/play/PlayState.h"
#include "source/play/SongExit.h"
#include "source/shell/Paths.h"
#include "vexel/VxCamera.h"
#include "vexel/VxCameraList.h"
#include "vexel/VxG.h"
#include "vexel/animation/VxAnimationController.h"
#include "vexel/input/mouse/VxMouse.h"
#include "vexel/system/VxSound.h"
#include "vexel/system/frontEnds/SoundFrontEnd.h"
#include "vexel/text/VxText.h"
#include "vexel/tweens/VxEase.h"
#include "vexel/tweens/VxTween.h"
#include "vexel/util/VxPropertyRegistry.h"

namespace game {

using platform::makeRef;
using vexel::VxG;

namespace {

// The search resumes after the inserted text, so a replacement that contains the pattern is not
// expanded again. The pattern must not be empty: an empty one matches at every position and the
// loop would not end.
void replaceAll(String& text, const String& what, const String& with) {
    for (size_t at = text.find(what); at != String::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
}

Bool respawns() { return SongTraits::of(PlayState::lowerSongName()).respawns; }

}  // namespace

String DeathSubState::deathText(const String& message, const std::optional<String>& player,
                                const std::optional<String>& opponent) {
    if (opponent && *opponent == "303") return "E%R0R 303 - Defective Programming by the Programmer";
    String text = message;
    // The player goes in first, so "%opp" inside a player's name would be replaced as well. With
    // the names A and B, "%player fell to %opp" becomes "A fell to B".
    replaceAll(text, "%player", player.value_or(String()));
    replaceAll(text, "%opp", opponent.value_or(String()));
    return text;
}

// The match is exact; a missing opponent or one outside the table gets the general loss sound.
String DeathSubState::deathSound(const std::optional<String>& opponent) {
    struct Row {
        const char* character;
        const char* sound;
    };
    static const Row rows[] = {
        {"alive-piglins", "death/fortress-3"}, {"brute", "death/bastion"},
        {"piglins", "death/fortress-2"},       {"pillager", "death/raid"},
        {"warden", "death/deep-dark"},         {"wither-skelly", "death/fortress-1"},
        {"skelly", "death/spawners"},          {"zombolio", "death/spawners"},
    };
    if (opponent)
        for (const Row& r : rows)
            if (*opponent == r.character) return r.sound;
    return "qvy_loss_sfx";
}

DeathSubState::DeathSubState(Float, Float, Int score, std::optional<String> deathMessage) {
    const String message = deathMessage.value_or(Language::deathRegular);
    VX_TRACE("DeathSubState", "new", message);

    if (VxG::mouse) VxG::mouse->set_visible(true);

    overlay_ = makeRef<vexel::VxSprite>();
    overlay_->makeGraphic(VxG::width, VxG::height, 0xFFFF0000u);
    // Opaque red made invisible at first; the tween further down raises it to 0.3.
    overlay_->set_alpha(0);
    overlay_->scrollFactor->set(0, 0);
    add(overlay_);

    const Bool bastion = respawns();
    // Made without an action, because which one it gets depends on the song; that is set at the
    // end of the constructor.
    retryButton_ = TerravoxButton::create(0, 380, 3, bastion ? Language::respawn : Language::retry);
    retryButton_->set_x((VxG::width - retryButton_->get_width()) * 0.5);
    add(retryButton_);

    // Created even when it is not added below, since the camera set-up and respawn use the pointer
    // without a null check. It takes its x from the retry button, so the two share a left edge.
    exitButton_ =
        TerravoxButton::create(retryButton_->x, 440, 3, Language::exit2Menu, [this] { exitToMenu(); });
    if (!bastion) add(exitButton_);

    const Ref<vexel::VxCameraList> top = InPlayScreen::topCamera();
    set_cameras(top);
    retryButton_->set_cameras(top);
    exitButton_->set_cameras(top);

    title_ = makeRef<vexel::VxText>(0, 0, 0, Language::youDied, 64);
    InPlayScreen::styleText(*title_, 64, "center");
    // Follows the styling so that the hitbox fits the text at its final size before it is centred;
    // the message and score below keep the same order.
    title_->updateHitbox();
    InPlayScreen::centre(*title_, -250);
    add(title_);

    // The texts use charName, the display name, whereas the sound below is looked up by
    // curCharacter.
    const std::optional<String> player = PlayState::boyfriend ? PlayState::boyfriend->charName : std::nullopt;
    const std::optional<String> opponent = PlayState::dad ? PlayState::dad->charName : std::nullopt;
    auto messageText = makeRef<vexel::VxText>(0, 0, 0, deathText(message, player, opponent), 32);
    InPlayScreen::styleText(*messageText, 32, "center");
    messageText->updateHitbox();
    InPlayScreen::centre(*messageText, -150);
    add(messageText);
    // Posts the text with the names already filled in.
    if (PlayState::instance) PlayState::instance->hud().addChatMessage(messageText->text);

    scoreText_ = makeRef<vexel::VxText>(0, 0, 0, Language::score + std::to_string(score), 32);
    InPlayScreen::styleText(*scoreText_, 32, "center");
    scoreText_->updateHitbox();
    InPlayScreen::centre(*scoreText_, -75);
    add(scoreText_);

    InPlayScreen::tween(overlay_, {{"alpha", 0.3}}, 0.2, vexel::VxEase::quartInOut);
    // The message fades in just after the veil.
    messageText->set_alpha(0);
    InPlayScreen::tween(messageText, {{"alpha", 1}}, 0.4, vexel::VxEase::quartInOut, 0.4);
    // The zoom target is relative to the current one, so 1.0 goes to 1.5, while the angle goes to
    // a fixed 10.
    if (const Ref<vexel::VxCamera> camera = VxG::get_camera())
        InPlayScreen::tween(camera, {{"angle", 10}, {"zoom", camera->zoom + 0.5}}, 10, nullptr, 2.0);

    VxG::sound->play(
        Paths::sound(
            deathSound(PlayState::dad ? std::optional<String>(PlayState::dad->curCharacter) : std::nullopt)),
        0.75);

    // The callbacks capture the bare this, so the buttons must not fire after this screen is gone.
    if (bastion)
        retryButton_->onDown->callback = [this] { respawn(); };
    else
        retryButton_->onDown->callback = [this] { retry(); };
}

// Defined here, where the types the header just forward-declares are complete, so that the Ref
// members can be released.
DeathSubState::~DeathSubState() = default;

void DeathSubState::update(Float elapsed) {
    // The base update comes first; the dead character's animation is then advanced by hand, and
    // skipped while there is no character, controller or current animation.
    MusicBeatSubstate::update(elapsed);
    if (const Ref<DeadCharacter>& dead = PlayState::bfDead;
        dead && dead->animation && dead->animation->get_curAnim())
        dead->animation->update(elapsed);
}

// [SECTION] Button actions

void DeathSubState::retry() {
    if (SongExit::claimChoice(selectedSomethin)) SongExit::retrySong();
}

void DeathSubState::exitToMenu() {
    if (SongExit::claimChoice(selectedSomethin)) SongExit::toMainMenu();
}

// Claims the choice before it touches anything, so a second press cannot finish the song twice.
// Without a play screen the song part is skipped and the screen still closes.
void DeathSubState::respawn() {
    if (!SongExit::claimChoice(selectedSomethin)) return;
    set_visible(false);
    if (PlayState* play = PlayState::instance) {
        play->flow().finishSong();
        play->vitals().canOpenDeath = false;
    }
    close();
    set_active(false);
    // The parts are hidden one by one as well as through the screen itself. The list may include
    // the exit button although the respawn layout never added it, because the constructor always
    // creates it.
    for (vexel::VxBasic* b : std::initializer_list<vexel::VxBasic*>{
             retryButton_.get(), overlay_.get(), exitButton_.get(), title_.get(), scoreText_.get()})
        b->set_visible(false);
}

// [SECTION] Members by name

const vexel::VxPropertyRegistry& DeathSubState::staticProperties() {
    // Built once, on first use, and chained to the parent's registry so that inherited names
    // resolve too.
    static const vexel::VxPropertyRegistry r = [] {
        using C = DeathSubState;
        vexel::VxPropertyRegistry reg(vxClassName, &MusicBeatSubstate::staticProperties(),
                                      &vexel::vxToParent<C, MusicBeatSubstate>);
        vexel::VxPropertyRegistry::Builder<C>(reg).field("selectedSomethin", &C::selectedSomethin);
        return reg;
    }();
    return r;
}

}  // namespace game
