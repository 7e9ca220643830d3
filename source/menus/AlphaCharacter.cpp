#include "source/menus/AlphaCharacter.h"

#include <cctype>
#include <cmath>
#include <memory>
#include <typeinfo>
#include <unordered_map>

#include "platform/core/Ascii.h"
#include "platform/core/Error.h"
#include "platform/core/Trace.h"
#include "source/shell/Paths.h"
#include "vexel/VxG.h"
#include "vexel/animation/VxAnimation.h"
#include "vexel/graphics/VxGraphic.h"
#include "vexel/graphics/frames/VxAtlasFrames.h"
#include "vexel/system/frontEnds/BitmapFrontEnd.h"
#include "vexel/util/VxPath.h"
#include "vexel/util/VxPropertyRegistry.h"

namespace game {

namespace {

using platform::ascii::lower;
using platform::ascii::upper;

Bool contains(const String& set, const String& character) {
    return !character.empty() && set.find(character) != String::npos;
}

// The one parsed atlas of every letter; the image cache keeps it with its graphic. A
// broken description is reported once per read and leaves the letter without frames.
platform::Ref<vexel::VxAtlasFrames> letterAtlas() {
    // The last atlas, while its graphic is still the cached one of the same image.
    static String lastImage;
    static platform::WeakRef<vexel::VxAtlasFrames> last;
    const String image = Paths::getPath("images/alphabet.png", "IMAGE", std::nullopt);
    if (platform::Ref<vexel::VxAtlasFrames> atlas = last.lock(); atlas && image == lastImage) {
        platform::Ref<vexel::VxGraphic> graphic = atlas->parent.lock();
        if (graphic && vexel::VxG::bitmap && vexel::VxG::bitmap->get(image) == graphic) return atlas;
    }
    const String description = Paths::getPath("images/alphabet.xml", "TEXT", std::nullopt);
    try {
        platform::Ref<vexel::VxAtlasFrames> atlas = vexel::VxAtlasFrames::fromSparrow(image, description);
        last = platform::WeakRef<vexel::VxAtlasFrames>(atlas);
        lastImage = image;
        return atlas;
    } catch (const platform::Error& e) {
        VX_TRACE("AlphaCharacter", "new", "the letter atlas cannot be read: " + String(e.what()));
        return nullptr;
    }
}

// The frame lists of the prefixes asked for so far, for one atlas: every letter of a prefix
// shares its list, so the atlas is searched once per prefix.
struct PrefixFrames {
    platform::WeakRef<vexel::VxFramesCollection> atlas;
    const vexel::VxFramesCollection* id = nullptr;
    std::unordered_map<String, vexel::VxAnimation::FrameList> lists;
};

PrefixFrames& prefixFrames() {
    static PrefixFrames cache;
    return cache;
}

}  // namespace

AlphaCharacter::AlphaCharacter(Float x_, Float y_) : VxSprite(x_, y_) {
    if (platform::Ref<vexel::VxAtlasFrames> atlas = letterAtlas()) set_frames(atlas);
    antialiasing = false;
}

namespace {
// Whether the object's update would run no callback before its animation and its motion step
// would change nothing: plain points, no path, no velocity (nor a negative zero, which the
// step makes positive), no acceleration, no drag that starts a motion, no turn, and
// coordinates that a zero step keeps as they are.
bool atRest(const vexel::VxObject& o, Float elapsed) {
    const vexel::VxPoint* v = o.velocity.get();
    const vexel::VxPoint* a = o.acceleration.get();
    const vexel::VxPoint* d = o.drag.get();
    const vexel::VxPoint* last = o.last.get();
    if (!v || !a || !d || !o.maxVelocity || !last || typeid(*v) != typeid(vexel::VxPoint) ||
        typeid(*last) != typeid(vexel::VxPoint) || (o.path && o.path->active))
        return false;
    auto zero = [](Float f) { return f == 0 && !std::signbit(f); };
    auto negativeZero = [](Float f) { return f == 0 && std::signbit(f); };
    return zero(v->x) && zero(v->y) && a->x == 0 && a->y == 0 && !(d->x * elapsed < 0) &&
           !(d->y * elapsed < 0) && elapsed >= 0 && std::isfinite(elapsed) && !negativeZero(o.x) &&
           !negativeZero(o.y) && o.angularVelocity == 0 && o.angularAcceleration == 0 && o.angularDrag >= 0 &&
           std::isfinite(o.angle);
}
}  // namespace

void AlphaCharacter::update(Float elapsed) {
    if (!moves || !atRest(*this, elapsed)) {
        VxSprite::update(elapsed);
        return;
    }
    // The sprite's two steps, the object's without its motion.
    moves = false;
    VxObject::update(elapsed);
    moves = true;
    updateAnimation(elapsed);
}

Bool AlphaCharacter::isLetter(const String& character) { return contains(alphabet, lower(character)); }
Bool AlphaCharacter::isNumber(const String& character) { return contains(numbers, character); }
Bool AlphaCharacter::isSymbol(const String& character) { return contains(symbols, character); }

void AlphaCharacter::showAnimation(const String& name, const String& prefix) {
    if (animation && get_frames()) {
        PrefixFrames& cache = prefixFrames();
        if (cache.id != get_frames().get() || cache.atlas.lock() != get_frames()) {
            cache.lists.clear();
            cache.atlas = platform::WeakRef<vexel::VxFramesCollection>(get_frames());
            cache.id = get_frames().get();
        }
        auto [entry, added] = cache.lists.try_emplace(prefix);
        if (added) {
            entry->second = std::make_shared<std::vector<Int>>();
            animation->byPrefixHelper(*entry->second, prefix);
        }
        // No frame of that prefix adds no animation, and playing it then does nothing.
        animation->add(name, entry->second, 24);
        animation->play(name);
    }
    updateHitbox();
}

void AlphaCharacter::createBold(const String& letter) { showAnimation(letter, upper(letter) + " bold"); }

void AlphaCharacter::createLetter(const String& letter) {
    const String kind = letter != lower(letter) ? "capital" : "lowercase";
    showAnimation(letter, letter + " " + kind);
    set_y(110 - get_height());
    set_y(y + row * 60);
}

void AlphaCharacter::createNumber(const String& letter) { showAnimation(letter, letter); }

void AlphaCharacter::createSymbol(const String& letter) {
    if (letter.size() != 1) return;
    switch (letter[0]) {
        case ' ': showAnimation(letter, "space"); break;
        case '!': showAnimation(letter, "exclamation point"); break;
        case '"':
        case '#':
        case '$':
        case '%':
        case '&':
        case '(':
        case ')':
        case '+':
        case '-':
        case '@':
        case '^': showAnimation(letter, letter); break;
        case '\'': showAnimation(letter, "apostraphie"); break;
        case '.':
            showAnimation(letter, "period");
            set_y(y + 50);
            break;
        case '?': showAnimation(letter, "question mark"); break;
        case '_':
            showAnimation(letter, letter);
            set_y(y + 50);
            break;
        default: break;
    }
}

const vexel::VxPropertyRegistry& AlphaCharacter::staticProperties() {
    static const vexel::VxPropertyRegistry r = [] {
        using C = AlphaCharacter;
        vexel::VxPropertyRegistry reg(vxClassName, &vexel::VxSprite::staticProperties(),
                                      &vexel::vxToParent<C, vexel::VxSprite>);
        vexel::VxPropertyRegistry::Builder<C>(reg)
            .field("row", &C::row)
            .staticProp(
                "alphabet", [] { return alphabet; }, [](String v) { alphabet = std::move(v); })
            .staticProp(
                "numbers", [] { return numbers; }, [](String v) { numbers = std::move(v); })
            .staticProp(
                "symbols", [] { return symbols; }, [](String v) { symbols = std::move(v); })
            .method("createBold", &C::createBold)
            .method("createLetter", &C::createLetter)
            .method("createNumber", &C::createNumber)
            .method("createSymbol", &C::createSymbol);
        return reg;
    }();
    return r;
}

}  // namespace game
