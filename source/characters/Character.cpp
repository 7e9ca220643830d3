/*
 * Drives an animated singer. The constructor lets the roster fill in the sprite by name; after
 * that playAnim, dance and update decide what it shows. Dancing goes through playAnim too, which
 * resolves name variants and sets the drawing offset. update ends special animations and brings a
 * non-player back to dancing. The timer, the suffixes and the dance side are public fields that
 * callers can change between these calls.
 */
#include "source/characters/Character.h"

#include <algorithm>
#include <string_view>
#include <typeinfo>

#include "platform/core/Dynamic.h"
#include "platform/core/Num.h"
#include "source/characters/CharacterRoster.h"
#include "source/data/Conductor.h"
#include "source/data/SaveValue.h"
#include "source/editor/AnimationDebug.h"
#include "vexel/VxG.h"
#include "vexel/animation/VxAnimation.h"
#include "vexel/animation/VxAnimationController.h"
#include "vexel/util/VxPropertyRegistry.h"

namespace game {

namespace {

const String kEmpty;

// Characters dance on the play screen and the animation debugger only, not on subclasses.
bool onDancingScreen() {
    vexel::VxState* s = vexel::VxG::get_state();
    if (!s) return false;
    // typeid of the dereferenced pointer gives the state's dynamic type. While playScreenType is
    // null, just the animation debugger passes.
    const std::type_info& t = typeid(*s);
    return (Character::playScreenType && t == *Character::playScreenType) || t == typeid(AnimationDebug);
}

bool startsWith(const String& s, std::string_view p) {
    return s.size() >= p.size() && s.compare(0, p.size(), p) == 0;
}

// Exchanges the frame lists of two animations; a pair with one missing is left alone.
void swapFrames(vexel::VxAnimationController& a, std::string_view one, std::string_view two) {
    Ref<vexel::VxAnimation> x = a.getByName(one), y = a.getByName(two);
    // Names, rates and looping stay where they are, so singLEFT keeps its name and shows what
    // singRIGHT showed.
    if (x && y) std::swap(x->frames, y->frames);
}

}  // namespace

Character::Character(Float x, Float y, std::optional<String> character, Bool isPlayer_) : VxSprite(x, y) {
    const String name = character.value_or("bf");
    // The saved skin becomes text whatever scalar type it was saved as; null, an absent value and
    // other kinds leave noteSkin without a value. This comes before the roster, so an entry with a
    // noteSkin of its own replaces the saved one.
    if (const platform::Dynamic* skin = SaveValue::get("noteSkin")) {
        if (skin->is_string())
            noteSkin = skin->get<String>();
        else if (skin->is_null())
            noteSkin.reset();
        else if (skin->is_number_integer())
            noteSkin = platform::num::toString(Int(skin->get<int64_t>()));
        else if (skin->is_number())
            noteSkin = platform::num::toString(skin->get<Float>());
        else if (skin->is_boolean())
            noteSkin = platform::num::toString(skin->get<bool>());
        else
            noteSkin.reset();
    } else {
        noteSkin.reset();
    }
    curCharacter = name;
    isPlayer = isPlayer_;
    set_antialiasing(true);
    // The roster looks the character up by curCharacter, so that is assigned first; with an
    // unknown name it changes nothing.
    CharacterRoster::apply(*this);
    iconPath = getIconPath(curCharacter);
    // Acts just on a screen where characters dance; elsewhere the animation started by the roster
    // stays.
    dance();
    if (isPlayer) {
        // Inverts what the roster set: the "bf" entry has flipX true, so as a player it ends up
        // false.
        set_flipX(!flipX);
        if (!startsWith(curCharacter, "bf")) {
            // Mirroring turns a left pose into a right one, so the two frame lists trade places to
            // match the names again.
            swapFrames(*animation, "singLEFT", "singRIGHT");
            if (animation->exists("singRIGHTmiss")) swapFrames(*animation, "singLEFTmiss", "singRIGHTmiss");
        }
    }
}

// The result may point into the current animation, so ask again after playAnim instead of keeping
// it.
const String& Character::currentAnimName() const {
    const vexel::VxAnimation* a = animation ? animation->get_curAnim() : nullptr;
    return a && a->name ? *a->name : kEmpty;
}

namespace {

// An animation name and a suffix joined, on the stack when they fit: a hit plays one each time.
class JoinedName {
public:
    JoinedName(std::string_view name, std::string_view suffix) {
        const size_t n = name.size() + suffix.size();
        char* out = small_;
        if (n > sizeof small_) {
            large_.resize(n);
            out = large_.data();
        }
        std::copy(name.begin(), name.end(), out);
        std::copy(suffix.begin(), suffix.end(), out + name.size());
        view_ = std::string_view(out, n);
    }
    // A copy's view_ would still point into the small_ buffer of the object it came from.
    JoinedName(const JoinedName&) = delete;
    JoinedName& operator=(const JoinedName&) = delete;
    std::string_view view() const { return view_; }

private:
    char small_[64];
    String large_;
    std::string_view view_;
};

}  // namespace

// Plays the most specific variant that exists: with altSingAnim "-ALT" and comboAnim on, "singUP"
// tries "singUP-ALT-COMBO", then "singUP-ALT", then "singUP".
void Character::playAnim(const String& animName, Bool force, Bool reversed, Int frame) {
    const JoinedName joined(animName, altSingAnim);
    const std::string_view alt = joined.view();
    if (animation) {
        bool played = false;
        if (comboAnim) {
            const JoinedName combo(alt, "-COMBO");
            if (animation->exists(combo.view())) {
                animation->play(combo.view(), force, reversed, frame);
                played = true;
            }
        }
        if (!played)
            animation->play(animation->exists(alt) ? alt : std::string_view(animName), force, reversed,
                            frame);
    }
    // Offsets are looked up by the suffixed name, then the plain one. The combo name is not tried,
    // so a combo is drawn with the offset of the animation it varies. With neither found, zero is
    // written, or the previous animation's offset would stay.
    auto found = animOffsets.find(alt);
    if (found == animOffsets.end()) found = animOffsets.find(animName);
    if (found != animOffsets.end()) {
        const std::vector<Float>& o = found->second;
        offset->set(o.size() > 0 ? o[0] : 0, o.size() > 1 ? o[1] : 0);
    } else {
        offset->set(0, 0);
    }
    // Decides the side of the next dance: singLEFT leaves danced true, which dance flips to false
    // for danceLeft; singRIGHT leads to danceRight.
    if (curCharacter == "gf") {
        if (animName == "singLEFT")
            danced = true;
        else if (animName == "singRIGHT")
            danced = false;
        else if (animName == "singUP" || animName == "singDOWN")
            danced = !danced;
    }
}

void Character::dance() {
    if (!onDancingScreen() || debugMode) return;
    // "gf onward" and "gf-pixel" have only left/right dances, like the others listed here.
    static const char* const leftRight[] = {"bf onward", "bf portal", "bf walk",   "gf",
                                            "gf walk",   "gf-car",    "gf onward", "gf-pixel"};
    bool alternates = false;
    for (const char* n : leftRight) alternates = alternates || curCharacter == n;
    if (alternates) {
        const vexel::VxAnimation* current = animation ? animation->get_curAnim() : nullptr;
        if (!current) return;
        // A hair animation is not cut off by a beat; for "gf", update starts danceRight once
        // hairFall has finished.
        if (startsWith(currentAnimName(), "hair")) return;
        danced = !danced;
        playAnim(danced ? "danceRight" : "danceLeft");
        return;
    }
    // An altDanceAnim of "-ALT" picks "idle-ALT" if the character has it, else "idle". playAnim
    // then tries altSingAnim on top of that name.
    const String idle = "idle" + altDanceAnim;
    playAnim(animation && animation->exists(idle) ? idle : String("idle"), forceDance);
}

void Character::addOffset(const String& name, Float x, Float y) { animOffsets[name] = {x, y}; }

String Character::getIconPath(const String& character) {
    static const std::pair<const char*, const char*> icons[] = {
        {"bf", "bf-pixel"},           {"bf bastion", "bf-terravox"}, {"bf nether", "bf-terravox"},
        {"bf onward", "bf-terravox"}, {"bf portal", "bf-terravox"},  {"bf raid", "bf-terravox"},
        {"bf walk", "bf-terravox"},   {"bf-cave", "bf-terravox"},    {"bf-fortress", "bf-terravox"},
        {"bf-warden", "bf-terravox"}, {"bfterravox", "bf-terravox"}, {"gf onward", "gf-terravox"},
        {"gf portal", "gf-terravox"}, {"gf walk", "gf-terravox"},    {"gf", "gf-pixel"},
        {"gf-car", "gf-pixel"},       {"pillager run", "pillager"}};
    // Whole names are compared, so "gf-car" does not match the "gf" row; a name without a row is
    // its own icon.
    for (const auto& [key, icon] : icons)
        if (character == key) return icon;
    return character;
}

void Character::update(Float elapsed) {
    vexel::VxAnimation* current = animation ? animation->get_curAnim() : nullptr;
    // A non-zero value is cleared when the animation finishes, followed by a dance. The value 1 is
    // also cleared early, without a dance, once a sing animation is playing.
    if (specialAnim != 0 && current) {
        if (specialAnim == 1 && startsWith(currentAnimName(), "sing")) {
            specialAnim = 0;
        } else if (current->finished) {
            specialAnim = 0;
            dance();
        }
    }
    current = animation ? animation->get_curAnim() : nullptr;
    if (!isPlayer && current) {
        if (startsWith(currentAnimName(), "sing")) holdTimer += elapsed;
        // The 0.001 turns milliseconds into the seconds of elapsed: a stepCrochet of 150 with
        // singDuration 4 gives 0.6. A player skips this block, as Boyfriend keeps its own timer.
        if (holdTimer >= Conductor::stepCrochet * singDuration * 0.001) {
            dance();
            holdTimer = 0;
        }
    }
    current = animation ? animation->get_curAnim() : nullptr;
    if (curCharacter == "gf" && current && currentAnimName() == "hairFall" && current->finished)
        playAnim("danceRight");
    VxSprite::update(elapsed);
}

const vexel::VxPropertyRegistry& Character::staticProperties() {
    static const vexel::VxPropertyRegistry r = [] {
        vexel::VxPropertyRegistry reg("Character", &vexel::VxSprite::staticProperties(),
                                      &vexel::vxToParent<Character, vexel::VxSprite>);
        // The optional strings read as empty when unset, and writing one leaves it set even if the
        // text is empty.
        vexel::VxPropertyRegistry::Builder<Character>(reg)
            .field("debugMode", &Character::debugMode)
            .field("isPlayer", &Character::isPlayer)
            .field("curCharacter", &Character::curCharacter)
            .field("holdTimer", &Character::holdTimer)
            .field("iconColor", &Character::iconColor)
            .field("danceEveryNumBeat", &Character::danceEveryNumBeat)
            .field("singDuration", &Character::singDuration)
            .field("specialAnim", &Character::specialAnim)
            .field("barPrefix", &Character::barPrefix)
            .field("splashSkin", &Character::splashSkin)
            .field("forceDance", &Character::forceDance)
            .field("altDanceAnim", &Character::altDanceAnim)
            .field("altSingAnim", &Character::altSingAnim)
            .field("comboAnim", &Character::comboAnim)
            .field("danced", &Character::danced)
            .prop(
                "charName", [](Character& c) { return c.charName.value_or(String()); },
                [](Character& c, const String& v) { c.charName = v; })
            .prop(
                "iconPath", [](Character& c) { return c.iconPath.value_or(String()); },
                [](Character& c, const String& v) { c.iconPath = v; })
            .prop(
                "noteSkin", [](Character& c) { return c.noteSkin.value_or(String()); },
                [](Character& c, const String& v) { c.noteSkin = v; })
            .method("playAnim",
                    [](Character& c, const String& name, std::optional<Bool> force,
                       std::optional<Bool> reversed, std::optional<Int> frame) {
                        // Arguments left out get the same defaults as the C++ declaration; the two
                        // have to be kept in step by hand.
                        c.playAnim(name, force.value_or(false), reversed.value_or(false), frame.value_or(0));
                    })
            .method("dance", [](Character& c) { c.dance(); })
            .method("addOffset",
                    [](Character& c, const String& name, std::optional<Float> x, std::optional<Float> y) {
                        c.addOffset(name, x.value_or(0), y.value_or(0));
                    })
            .method("update", [](Character& c, Float elapsed) { c.update(elapsed); })
            .staticMethod("getIconPath", [](const String& name) { return Character::getIconPath(name); });
        return reg;
    }();
    return r;
}

}  // namespace game
