/*
 * Shows a character's icon and animates it to the beat. Loading picks the image and names the
 * animation after the character; fillLerpValues then lists the resting value and rate for each
 * eased property. On a beat, bump knocks scale, angle or toAdd away from rest, moves the targets,
 * or starts a tween, and update eases each listed property towards its target every frame before
 * placing the icon. The lerpValue list is the state shared by these steps, so it has to be rebuilt
 * whenever the character or side changes.
 */
#include "source/characters/HealthIcon.h"

#include "platform/assets/Assets.h"
#include "platform/core/Trace.h"
#include "source/data/AssetName.h"
#include "source/data/Conductor.h"
#include "source/shell/Paths.h"
#include "vexel/animation/VxAnimationController.h"
#include "vexel/tweens/VxEase.h"
#include "vexel/tweens/VxTween.h"
#include "vexel/tweens/misc/VarTween.h"
#include "vexel/util/VxDestroyUtil.h"
#include "vexel/util/VxPropertyRegistry.h"
#include "vexel/util/VxValueProperties.h"

namespace game {

namespace {

bool imageExists(const String& id) { return platform::Assets::exists(id, "IMAGE"); }

// The picture of a name, when the name may name a file at all.
std::optional<String> iconImage(const String& name) {
    if (!AssetName::isSafe(name)) return std::nullopt;
    return Paths::getPath("images/icons/icon-" + name + ".png", "IMAGE", std::nullopt);
}

}  // namespace

HealthIcon::HealthIcon(const String& character, Bool isPlayer_, const String& iconPath, Float intendedScale_)
    : VxSprite(0, 0) {
    // Set before fillLerpValues runs, which uses it as the target of both scale entries.
    intendedScale = intendedScale_;
    toAdd = vexel::VxPoint::get(0, 0);
    ogPos = vexel::VxPoint::get(0, 0);
    // The buffer is cleared and rewritten for each eased property on every frame, so reserving
    // room up front avoids repeated allocation.
    _statement.reserve(160);
    // No tween can run on an icon still being built: no cancel.
    loadIcon(character, isPlayer_, iconPath);
    fillLerpValues();
    set_antialiasing(false);
    scrollFactor->set(0, 0);
    ogWidth = width;
}

HealthIcon::~HealthIcon() = default;

// The icon loads first because fillLerpValues reads the curChar and isPlayer that loadIcon sets.
void HealthIcon::reloadIcon(const String& character, Bool isPlayer_, const String& iconPath) {
    loadIcon(character, isPlayer_, iconPath);
    reloadLerpVal();
}

// Tries iconPath, then the character's own name, then "none". If iconPath has no image but
// character is "piglin" and its image exists, the result is icon-piglin.png. "warden" ignores
// iconPath altogether.
String HealthIcon::imageOf(const String& character, const String& iconPath) {
    if (character == "warden") return Paths::getPath("images/icons/icon-warden.png", "IMAGE", std::nullopt);
    // A name that could leave the asset folders is skipped, so the chain ends at "none".
    std::optional<String> path = iconImage(iconPath);
    if (!path || !imageExists(*path)) path = iconImage(character);
    if (!path || !imageExists(*path))
        path = Paths::getPath("images/icons/icon-none.png", "IMAGE", std::nullopt);
    return *path;
}

void HealthIcon::loadIcon(const String& character, Bool isPlayer_, const String& iconPath) {
    // Clears any shift left by the previous icon; only the warden branch sets a new one.
    toAdd->set_y(0);
    toAdd->set_x(0);
    curChar = character;
    isPlayer = isPlayer_;
    if (character == "warden") {
        loadGraphic(imageOf(character, iconPath), true, 250, 150);
        // The animation is named after the character, and bump reads that name back to choose its
        // movement.
        animation->add(character, std::vector<Int>{0, 0, 0}, 0, false, isPlayer);
        animation->play(character);
        toAdd->set(30, -10);
    } else {
        loadGraphic(imageOf(character, iconPath), true, 150, 150);
        animation->add(character, std::vector<Int>{0, 1, 2}, 0, false, isPlayer);
        animation->play(character);
    }
}

// Keeps one entry per path: a known path gets its target and rate replaced in place and keeps its
// refused flag, while a new path is appended.
void HealthIcon::setLerp(const String& path, Float target, Int rate) {
    for (Lerp& l : lerpValue)
        if (l.path == path) {
            l.target = target;
            l.rate = rate;
            return;
        }
    lerpValue.push_back(Lerp{path, target, rate, false});
}

// Returns null for an unknown path. The pointer refers into lerpValue, so it must not be kept
// across a setLerp that appends or a refill of the list.
const HealthIcon::Lerp* HealthIcon::findLerp(std::string_view path) const {
    for (const Lerp& l : lerpValue)
        if (l.path == path) return &l;
    return nullptr;
}

void HealthIcon::reloadLerpVal() {
    // A running tween would keep writing the old character's values to the same properties.
    vexel::VxTween::cancelTweensOf(this);
    fillLerpValues();
}

void HealthIcon::fillLerpValues() {
    // Starting from an empty list drops targets that bump moved and clears the refused flags. A
    // property not listed for the new character, such as toAdd for the default case, is then left
    // alone by update.
    lerpValue.clear();
    const Float iS = intendedScale, d = dir();
    auto scaleBoth = [&](Int rate) {
        setLerp("scale.x", iS, rate);
        setLerp("scale.y", iS, rate);
    };
    if (curChar == "brute" || curChar == "piglin") {
        setLerp("angle", 0, 11);
        scaleBoth(9);
        setLerp("toAdd.x", 0, 9);
        setLerp("toAdd.y", 0, 9);
    } else if (curChar == "old-zombPig") {
        setLerp("angle", 0, 5);
        scaleBoth(5);
    } else if (curChar == "skelly") {
        setLerp("angle", 10 * d, 11);
        scaleBoth(9);
        setLerp("toAdd.y", 0, 5);
    } else if (curChar == "warden") {
        setLerp("angle", 0, 5);
        scaleBoth(5);
        setLerp("toAdd.x", 30 * d, 5);
        setLerp("toAdd.y", -10, 5);
    } else if (curChar == "wither-skelly") {
        setLerp("angle", 0, 9);
        scaleBoth(9);
        setLerp("toAdd.x", 0, 9);
        setLerp("toAdd.y", 0, 9);
    } else if (curChar == "zombPig") {
        setLerp("angle", 15 * d, 5);
        scaleBoth(5);
    } else {
        setLerp("angle", 0, 11);
        scaleBoth(9);
    }
}

Float HealthIcon::read(IconLerpStatement::Property p) const {
    using P = IconLerpStatement::Property;
    switch (p) {
        case P::ANGLE: return angle;
        case P::SCALE_X: return scale->x;
        case P::SCALE_Y: return scale->y;
        case P::TO_ADD_X: return toAdd->x;
        case P::TO_ADD_Y: return toAdd->y;
        case P::NONE: break;
    }
    return 0;
}

void HealthIcon::assign(IconLerpStatement::Property p, Float value) {
    using P = IconLerpStatement::Property;
    switch (p) {
        case P::ANGLE: set_angle(value); break;
        case P::SCALE_X: scale->set_x(value); break;
        case P::SCALE_Y: scale->set_y(value); break;
        case P::TO_ADD_X: toAdd->set_x(value); break;
        case P::TO_ADD_Y: toAdd->set_y(value); break;
        case P::NONE: break;
    }
}

// Eases first, then positions, so that the toAdd values used below are those of this frame.
void HealthIcon::update(Float elapsed) {
    VxSprite::update(elapsed);
    IconLerpStatement::Parsed parsed;
    for (Lerp& l : lerpValue) {
        if (l.refused) continue;
        _statement.clear();
        // Scaling the rate by elapsed time ties the easing to time rather than frame count: rate 9
        // over 1/60 second gives 0.15.
        IconLerpStatement::write(_statement, l.path, l.target, elapsed * Float(l.rate));
        if (!IconLerpStatement::parse(_statement, parsed)) {
            // Marks the entry so that a bad path is logged once instead of on every frame.
            l.refused = true;
            VX_TRACE("HealthIcon", "update", "Easing of \"" + l.path + "\" ignored: not an icon property");
            continue;
        }
        assign(parsed.property, IconLerpStatement::evaluate(parsed, read(parsed.property)));
    }
    // Without a tracker, a player icon keeps its left edge and other icons keep their right edge
    // while the scale changes: with ogWidth 150 and width 165, x moves by -15. With a tracker, the
    // right edge is held instead: a tracker at x 100 and 200 wide puts the icon at 295, so its
    // right edge stays at 460 whatever its width.
    if (!sprTracker)
        setPosition(ogPos->x + toAdd->x + (isPlayer ? 0 : ogWidth - width), ogPos->y + toAdd->y);
    else
        setPosition(sprTracker->x + sprTracker->width + 10 + toAdd->x - width + ogWidth,
                    sprTracker->y - 30 + toAdd->y);
    updateHitbox();
}

// Only sets the enlarged scale; the scale entries in lerpValue bring it back during later updates.
void HealthIcon::pop() { scale->set(1.1, 1.1); }

void HealthIcon::tweenTo(Float addX, Float addY, Float angle_, Float scale_) {
    // Ends the previous tween so that two never drive the same properties.
    vexel::VxTween::cancelTweensOf(this);
    vexel::VxTweenOptions options;
    options.ease = vexel::VxEase::cubeInOut;
    vexel::VxTween::tween(
        this,
        {{"toAdd.x", addX}, {"toAdd.y", addY}, {"angle", angle_}, {"scale.x", scale_}, {"scale.y", scale_}},
        Conductor::crochet / 500, &options);
}

// Branches on the playing animation's name, or on curChar when there is none. Beat 6, for example,
// is even with mod4 equal to 2, so "bf portal" pops and tilts to 15 * d, while "old-zombPig" pops
// without tilting.
void HealthIcon::bump(Int beat) {
    const Float d = dir();
    const bool even = (beat & 1) == 0;
    const Int mod4 = beat % 4;
    const String& name = animation && animation->get_curAnim() && animation->get_curAnim()->name
                             ? *animation->get_curAnim()->name
                             : curChar;
    if (name == "bf portal") {
        if (mod4 == 0) {
            pop();
            set_angle(-15 * d);
        } else if (mod4 == 2) {
            pop();
            set_angle(15 * d);
        }
    } else if (name == "bfterravox") {
        pop();
        set_angle(15 * d);
    } else if (name == "brute") {
        pop();
        toAdd->set_x(7.5 * d);
        if (mod4 == 0) {
            toAdd->set_y(7.5);
            set_angle(10);
        }
    } else if (name == "gf onward" || name == "gf walk" || name == "gf-pixel") {
        pop();
        set_angle(even ? -15 * d : 15 * d);
    } else if (name == "gf portal" || name == "zombolio") {
        if (even) {
            pop();
            set_angle(15 * d);
        }
    } else if (name == "old-zombPig") {
        if (even) {
            pop();
            if (mod4 == 0) set_angle(-15 * d);
        }
    } else if (name == "piglin") {
        pop();
        toAdd->set_y(-3.75);
        // Moves the resting targets rather than the values, so the icon leans over during even
        // beats and eases upright during odd ones.
        if (even) {
            setLerp("angle", -15 * d, 11);
            setLerp("toAdd.x", -5 * d, 9);
            setLerp("toAdd.y", 10, 9);
        } else {
            setLerp("angle", 0, 11);
            setLerp("toAdd.x", 0, 9);
            setLerp("toAdd.y", 0, 9);
        }
    } else if (name == "pillager") {
        pop();
        if (beat % 2 == 1) set_angle(15 * d);
    } else if (name == "skelly") {
        pop();
        // The target angle remains 10 * d, so the icon settles back from 15 * d to that tilt, not
        // to zero.
        if (even) {
            toAdd->set_y(5);
            set_angle(15 * d);
        }
    } else if (name == "warden") {
        // Beat 1 of each four leans the icon out and beat 3 returns it to the same pose that
        // fillLerpValues sets as its rest.
        if (mod4 == 1)
            tweenTo(50 * d, -15, 10 * d, 1.1 * intendedScale);
        else if (mod4 == 3)
            tweenTo(30 * d, -10, 0, intendedScale);
    } else if (name == "wither-skelly") {
        pop();
        toAdd->set_y(-10);
        if (even) {
            set_angle(10 * d);
            toAdd->set_x(15 * d);
            setLerp("toAdd.x", 5 * d, 9);
            setLerp("angle", 5 * d, 9);
        } else {
            // Odd beats start further over but aim for zero, while even beats settle at 5 * d for
            // both the shift and the angle.
            toAdd->set_x(15 * d);
            set_angle(20 * d);
            setLerp("toAdd.x", 0, 9);
            setLerp("angle", 0, 9);
        }
    } else if (name == "zombPig") {
        if (even) {
            pop();
            // The resting angle is 15 * d, so snapping to 0 makes the icon swing back into its
            // tilt.
            if (mod4 == 0) set_angle(0);
        }
    } else {
        pop();
        if (even) set_angle(15 * d);
    }
    // Brings the hitbox in line with a scale that pop has just changed, before update next reads
    // width.
    updateHitbox();
}

void HealthIcon::destroy() {
    // Tweens are cancelled before the points go back, since tweenTo animates toAdd. The tracked
    // sprite isn't owned here, so only the pointer is cleared.
    vexel::VxTween::cancelTweensOf(this);
    toAdd = vexel::VxDestroyUtil::put(std::move(toAdd));
    ogPos = vexel::VxDestroyUtil::put(std::move(ogPos));
    sprTracker = nullptr;
    VxSprite::destroy();
}

// Built once on first use and linked to the VxSprite registry as its parent. A bump called without
// a beat counts as beat 0, which takes the even and mod4 == 0 branches.
const vexel::VxPropertyRegistry& HealthIcon::staticProperties() {
    static const vexel::VxPropertyRegistry r = [] {
        vexel::VxPropertyRegistry reg("HealthIcon", &vexel::VxSprite::staticProperties(),
                                      &vexel::vxToParent<HealthIcon, vexel::VxSprite>);
        vexel::VxPropertyRegistry::Builder<HealthIcon>(reg)
            .field("isPlayer", &HealthIcon::isPlayer)
            .field("ogWidth", &HealthIcon::ogWidth)
            .field("intendedScale", &HealthIcon::intendedScale)
            .field("curChar", &HealthIcon::curChar)
            .object<vexel::VxPoint>("toAdd", &HealthIcon::toAdd)
            .object<vexel::VxPoint>("ogPos", &HealthIcon::ogPos)
            .method("reloadIcon", [](HealthIcon& i, const String& c, Bool p,
                                     const String& path) { i.reloadIcon(c, p, path); })
            .method("reloadLerpVal", [](HealthIcon& i) { i.reloadLerpVal(); })
            .method("bump", [](HealthIcon& i, std::optional<Int> beat) { i.bump(beat.value_or(0)); })
            .method("setLerp", [](HealthIcon& i, const String& p, Float t, Int r) { i.setLerp(p, t, r); });
        return reg;
    }();
    return r;
}

}  // namespace game
