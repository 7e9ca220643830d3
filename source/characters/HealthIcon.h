#pragma once

#include <optional>
#include <vector>

#include "source/characters/IconLerpStatement.h"
#include "vexel/VxSprite.h"

namespace game {

using platform::Bool;
using platform::Float;
using platform::Int;
using platform::Ref;
using platform::String;

// A character's portrait on the health bar (and beside songs in menus): a strip of 150 × 150
// frames chosen by the owner, mirrored for the player, popped and tilted on beats by a table
// of names, and eased back between beats by one assignment statement per property.
class HealthIcon : public vexel::VxSprite {
    VX_PROPERTIES(HealthIcon)
public:
    // An easing target: the property path, its target and rate.
    struct Lerp {
        String path;
        Float target = 0;
        Int rate = 0;
        // An unknown path is traced once and skipped.
        Bool refused = false;
    };

    explicit HealthIcon(const String& character = "bf", Bool isPlayer = false, const String& iconPath = "bf",
                        Float intendedScale = 1);
    ~HealthIcon() override;

    Ref<vexel::VxSprite> sprTracker;
    Bool isPlayer = false;
    std::vector<Lerp> lerpValue;
    // Pooled and owned for the icon's lifetime.
    Ref<vexel::VxPoint> toAdd;
    Ref<vexel::VxPoint> ogPos;
    Float ogWidth = 0;
    Float intendedScale = 1;
    String curChar;

    void reloadIcon(const String& character, Bool isPlayer, const String& iconPath);
    // The picture an icon of the character loads: its icon path's, else its own, else the
    // "none" icon.
    static String imageOf(const String& character, const String& iconPath);
    void reloadLerpVal();
    void bump(Int beat = 0);
    void update(Float elapsed) override;
    void destroy() override;

    // Sets (or replaces) the easing target of a path.
    void setLerp(const String& path, Float target, Int rate);
    const Lerp* findLerp(std::string_view path) const;

private:
    Float dir() const { return isPlayer ? -1 : 1; }
    // reloadIcon and reloadLerpVal without cancelling the icon's tweens (for the constructor).
    void loadIcon(const String& character, Bool isPlayer, const String& iconPath);
    void fillLerpValues();
    void pop();
    Float read(IconLerpStatement::Property p) const;
    void assign(IconLerpStatement::Property p, Float value);
    void tweenTo(Float addX, Float addY, Float angle, Float scale);

    // The statement of the property being eased, rebuilt in place every frame.
    String _statement;
};

}  // namespace game
