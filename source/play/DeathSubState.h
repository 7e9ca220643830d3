#pragma once

#include <optional>

#include "source/states/MusicBeatSubstate.h"

namespace vexel {
class VxSprite;
class VxText;
}  // namespace vexel

namespace game {

class TerravoxButton;

using platform::Bool;
using platform::Float;
using platform::Int;
using platform::Ref;
using platform::String;

// The game-over screen over the frozen play screen: a red veil, the title, the death
// message naming the player and the opponent (also posted to the chat), the score, the
// opponent's death sound, a slow tilt and zoom of the game camera, and buttons to retry
// (to respawn in "bastion") or leave for the main menu. Only the mouse leaves it.
class DeathSubState : public MusicBeatSubstate {
    VX_CLASS_NAME(DeathSubState, "DeathSubState");
    VX_PROPERTIES(DeathSubState)
public:
    // x and y (the player's screen position) are not used. A missing message template is
    // Language.deathRegular; "%player" and "%opp" in it become the characters' names.
    DeathSubState(Float x, Float y, Int score, std::optional<String> deathMessage);
    ~DeathSubState() override;

    // Set by the first button action; every later one does nothing.
    Bool selectedSomethin = false;

    // Keeps the dead character's animation running behind the veil.
    void update(Float elapsed) override;

    // The template with "%player" and then "%opp" replaced at every occurrence (a missing
    // name counts as empty), or the fixed error line for the opponent "303".
    static String deathText(const String& message, const std::optional<String>& player,
                            const std::optional<String>& opponent);
    // The death sound for the opponent's character name.
    static String deathSound(const std::optional<String>& opponent);

    // [SECTION] Button actions
    void retry();
    void exitToMenu();
    // "bastion" only: the song goes on to its end and this screen goes.
    void respawn();

private:
    Ref<vexel::VxSprite> overlay_;
    Ref<TerravoxButton> retryButton_;
    Ref<TerravoxButton> exitButton_;
    Ref<vexel::VxText> title_;
    Ref<vexel::VxText> scoreText_;
};

}  // namespace game
