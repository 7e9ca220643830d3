/*
 * Adds the player's own timing to Character: each update counts how long a sing animation has been
 * held, moves on from finished miss and death animations, and then runs the base update.
 * Separately, getParticlesLocation stores a spawn rectangle and scale that depend on the
 * character's name.
 */
#include "source/characters/Boyfriend.h"

#include "vexel/animation/VxAnimation.h"
#include "vexel/animation/VxAnimationController.h"
#include "vexel/util/VxPropertyRegistry.h"

namespace game {

Boyfriend::Boyfriend(Float x, Float y, std::optional<String> character)
    : Character(x, y, std::move(character), true) {}

void Boyfriend::update(Float elapsed) {
    if (!debugMode) {
        if (vexel::VxAnimation* current = animation ? animation->get_curAnim() : nullptr) {
            const String& name = currentAnimName();
            if (name.rfind("sing", 0) == 0)
                holdTimer += elapsed;
            else
                holdTimer = 0;
            // A finished miss forces idle from frame 10 rather than from its first frame.
            if (name.size() >= 4 && name.compare(name.size() - 4, 4, "miss") == 0 && current->finished)
                playAnim("idle", true, false, 10);
            // Fetched again because playAnim may just have changed the current animation.
            current = animation->get_curAnim();
            if (current && currentAnimName() == "firstDeath" && current->finished) playAnim("deathLoop");
        }
    }
    // The base update leaves holdTimer alone for a player, so the time added above is counted
    // once.
    Character::update(elapsed);
}

// Computed once per call, so it has to be called again after the character moves, is resized or
// changes its name.
void Boyfriend::getParticlesLocation() {
    const Float midX = x + frameWidth / 2.0, midY = y + frameHeight / 2.0;
    const Float w = width, h = height;
    auto set = [&](Float scale, Float x0, Float x1, Float y0, Float y1) {
        partScale = scale;
        minPartX = x0;
        maxPartX = x1;
        minPartY = y0;
        maxPartY = y1;
    };
    // The first match wins, so "bf-warden" with "-ALT" has to be tested before plain "bf-warden".
    // In the last branch, a midX of 500 and a width of 400 give 400 to 600 across.
    if (curCharacter == "bf bastion") {
        set(1, midX, midX + w / 6, midY, midY + h * 0.25);
    } else if (curCharacter == "bf nether") {
        set(0.7, x + 537, x + 537 + 150, y + 170, y + 170 + 244);
    } else if (curCharacter == "bf onward") {
        set(0.8, midX + w / 7, midX + w * 0.25, midY + h / 10, midY + h / 3);
    } else if (curCharacter == "bf raid") {
        set(1, midX + 10, midX + w / 3, midY, midY + h * 0.25);
    } else if (curCharacter == "bf-fortress") {
        set(3, midX - w * 0.25, midX + w * 0.5, midY, midY + h * 0.5);
    } else if (curCharacter == "bf-warden" && altDanceAnim == "-ALT") {
        set(0.6, midX - w / 9, midX + w / 9, midY + h / 6, midY + h * 0.5);
    } else if (curCharacter == "bf-warden") {
        set(1, midX - w / 6, midX + w / 6, midY, midY + h * 0.5);
    } else if (curCharacter == "bf-PNG") {
        set(0.5, midX - w * 0.25, midX + w * 0.25, midY - h * 0.25, midY + h * 0.25);
    } else {
        set(1.5, midX - w * 0.25, midX + w * 0.25, midY - h * 0.25, midY + h * 0.25);
    }
}

const vexel::VxPropertyRegistry& Boyfriend::staticProperties() {
    static const vexel::VxPropertyRegistry r = [] {
        vexel::VxPropertyRegistry reg("Boyfriend", &Character::staticProperties(),
                                      &vexel::vxToParent<Boyfriend, Character>);
        vexel::VxPropertyRegistry::Builder<Boyfriend>(reg)
            .field("stunned", &Boyfriend::stunned)
            .field("partScale", &Boyfriend::partScale)
            .field("minPartX", &Boyfriend::minPartX)
            .field("maxPartX", &Boyfriend::maxPartX)
            .field("minPartY", &Boyfriend::minPartY)
            .field("maxPartY", &Boyfriend::maxPartY)
            .method("getParticlesLocation", [](Boyfriend& b) { b.getParticlesLocation(); });
        return reg;
    }();
    return r;
}

}  // namespace game
