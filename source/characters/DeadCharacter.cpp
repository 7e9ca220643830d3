/*
 * Builds the sprite shown for a character's death from a fixed table of rows, each giving an
 * atlas, its animations, a size factor and the animation to start with. The constructor and
 * atlasOf both pick their row through rowOf, so the atlas reported for a name is the one the
 * sprite loads. Construction fills animOffsets through addOffset, and playAnim reads it back
 * whenever an animation starts. A property registry exposes both methods by name.
 */
#include "source/characters/DeadCharacter.h"

#include "platform/core/Num.h"
#include "source/shell/Paths.h"
#include "vexel/animation/VxAnimationController.h"
#include "vexel/graphics/frames/VxAtlasFrames.h"
#include "vexel/util/VxPropertyRegistry.h"

namespace game {

namespace {

// One animation: its name, the frame-name prefix that selects its frames, and the offset playAnim
// applies. Offsets default to zero; only "bf-PNG" sets one, 100 and -70.
struct DeathAnim {
    const char* name;
    const char* prefix;
    Float x = 0, y = 0;
};

// A null character marks the fallback row, and a null library means none is passed on.
struct DeathRow {
    const char* character;
    const char* atlas;
    const char* library;
    std::vector<DeathAnim> anims;
    // False for the last row, which registers no offset.
    bool offsets;
    // Multiplies the width of the loaded graphic: a width of 40 with factor 6 asks for 240.
    Float factor;
    // Null: no animation is started and the sprite is mirrored instead.
    const char* first;
};

// Built on the first call and never changed afterwards, so pointers into it stay valid. The
// fallback row must stay last, because rowOf returns the back of the table when nothing matches.
const std::vector<DeathRow>& rows() {
    static const std::vector<DeathRow> r = {
        {"bf bastion",
         "death/bastion death",
         nullptr,
         {{"dead", "bastion death idle"}, {"dead-ALT", "bastion death idle"}},
         true,
         2,
         "dead-ALT"},
        {"bf nether",
         "death/fortress death 1",
         nullptr,
         {{"dead", "fortress DEATH 1 idle"}},
         true,
         2,
         "dead"},
        {"bf raid", "death/raid_death", nullptr, {{"dead", "raid death idle"}}, true, 2, "dead"},
        {"bf-PNG",
         "death/bfTerravoxDies.png",
         "shared",
         {{"dead", "bfTerravoxDies.png Dies", 100, -70}},
         true,
         2,
         "dead"},
        {"bf-cave",
         "death/spawners death",
         nullptr,
         {{"dead", "spawners death zomb"}, {"dead-ALT", "spawners death skelly"}},
         true,
         6,
         "dead"},
        {"bf-fortress",
         "death/fortress_death_2",
         nullptr,
         {{"dead", "fortress death 2 zpig death"}, {"dead-ALT", "fortress death 2 piglin death"}},
         true,
         6,
         "dead"},
        {"bf-pixel", "characters/bfPixelsDEAD", nullptr, {{"dead", "BF Dies pixel"}}, true, 6, nullptr},
        {"bf-warden",
         "death/deep_dark_DEATH",
         nullptr,
         {{"dead", "deep dark DEATH one"},
          {"dead-normal", "deep dark DEATH one"},
          {"dead-ALT", "deep dark DEATH two"}},
         true,
         2,
         "dead"},
        // Every other name, "bf" included.
        {nullptr,
         "death/bfTerravoxDies.png",
         "shared",
         {{"dead", "bfTerravoxDies.png Dies"}},
         false,
         5,
         "dead"},
    };
    return r;
}

// The row of a character; the last one for names without a row of their own.
const DeathRow* rowOf(const String& name) {
    const std::vector<DeathRow>& all = rows();
    // The null test comes first so that the fallback row is never compared with a name.
    for (const DeathRow& r : all)
        if (r.character && name == r.character) return &r;
    return &all.back();
}

}  // namespace

std::pair<String, String> DeadCharacter::atlasOf(const String& character) {
    const DeathRow* row = rowOf(character);
    return {row->atlas, row->library ? row->library : ""};
}

DeadCharacter::DeadCharacter(Float x, Float y, std::optional<String> character) : VxSprite(x, y) {
    const DeathRow* row = rowOf(character.value_or("bf"));
    // A missing library becomes nullopt here, whereas atlasOf reports it as an empty string.
    Paths::Library library = row->library ? Paths::Library(row->library) : std::nullopt;
    // The frames go in before the animations, which are looked up by frame-name prefix. An atlas
    // that fails to load is skipped and the remaining setup still runs.
    if (Ref<vexel::VxAtlasFrames> frames = Paths::getSparrowAtlas(row->atlas, library)) set_frames(frames);
    for (const DeathAnim& a : row->anims) animation->addByPrefix(a.name, a.prefix, 24, false);
    // The fallback row leaves animOffsets empty, so playAnim uses 0, 0 for it.
    if (row->offsets)
        for (const DeathAnim& a : row->anims) addOffset(a.name, a.x, a.y);
    setGraphicSize(platform::num::toInt(width * row->factor), 0);
    updateHitbox();
    set_antialiasing(false);
    // Only "bf-pixel" has no starting animation.
    if (row->first)
        playAnim(row->first);
    else
        set_flipX(true);
}

void DeadCharacter::addOffset(const String& name, Float x, Float y) { animOffsets[name] = {x, y}; }

// The offset is written on every call, falling back to 0, 0, so an animation without an entry
// doesn't inherit the offset of the one before it.
void DeadCharacter::playAnim(const String& animName, Bool force, Bool reversed, Int frame) {
    if (animation) animation->play(animName, force, reversed, frame);
    auto found = animOffsets.find(animName);
    if (found != animOffsets.end() && found->second.size() >= 2)
        offset->set(found->second[0], found->second[1]);
    else
        offset->set(0, 0);
}

const vexel::VxPropertyRegistry& DeadCharacter::staticProperties() {
    static const vexel::VxPropertyRegistry r = [] {
        vexel::VxPropertyRegistry reg("DeadCharacter", &vexel::VxSprite::staticProperties(),
                                      &vexel::vxToParent<DeadCharacter, vexel::VxSprite>);
        vexel::VxPropertyRegistry::Builder<DeadCharacter>(reg)
            .method("playAnim",
                    [](DeadCharacter& c, const String& name, std::optional<Bool> force,
                       std::optional<Bool> reversed, std::optional<Int> frame) {
                        // Arguments the caller omits get the same defaults as the C++ declaration.
                        c.playAnim(name, force.value_or(false), reversed.value_or(false), frame.value_or(0));
                    })
            .method("addOffset",
                    [](DeadCharacter& c, const String& name, std::optional<Float> x, std::optional<Float> y) {
                        c.addOffset(name, x.value_or(0), y.value_or(0));
                    });
        return reg;
    }();
    return r;
}

}  // namespace game
