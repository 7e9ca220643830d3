// The actor lookup, script sprites, character swaps and members by name of the host.
#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>

#include "platform/core/Dynamic.h"
#include "platform/core/Error.h"
#include "platform/core/Num.h"
#include "platform/display/BitmapData.h"
#include "platform/display/BlendMode.h"
#include "platform/geom/Matrix.h"
#include "platform/geom/Rectangle.h"
#include "source/characters/Boyfriend.h"
#include "source/characters/Character.h"
#include "source/characters/CharacterRoster.h"
#include "source/characters/HealthIcon.h"
#include "source/data/AssetName.h"
#include "source/modchart/ModchartState.h"
#include "source/notes/StrumNote.h"
#include "source/play/PlayState.h"
#include "vexel/VxG.h"
#include "vexel/VxObject.h"
#include "vexel/VxSprite.h"
#include "vexel/animation/VxAnimationController.h"
#include "vexel/group/VxTypedGroup.h"
#include "vexel/util/VxPropertyRegistry.h"

namespace game {

using platform::Dynamic;
using platform::Error;
using vexel::VxG;

// Script sprites are images fitted into the game area; larger files are refused before
// they are decoded.
static constexpr uint32_t MAX_IMAGE_SIDE = 8192;

namespace {

// Fills the actor from a pointer whose type is known at compile time. A plain VxSprite sets
// target, object and sprite only; a Character or a class derived from it also sets character, and
// a StrumNote also sets strum. Null gives an empty actor.
template <class S>
LuaActor actorOf(S* s) {
    LuaActor a;
    if (!s) return a;
    a.target = vexel::VxPropertyTraits<S>::target(s);
    a.object = s;
    a.sprite = s;
    if constexpr (std::is_base_of_v<Character, S>) a.character = s;
    if constexpr (std::is_same_v<S, StrumNote>) a.strum = s;
    return a;
}

// An object by name, seen as the kinds the actor functions know.
LuaActor actorOf(const vexel::VxPropertyTarget& t) {
    LuaActor a;
    if (!t) return a;
    a.target = t;
    // The kind is known only at run time here, so each view is asked for through the registry in
    // place of the template's compile-time tests.
    a.object =
        static_cast<vexel::VxObject*>(t.registry->castTo(t.self, &vexel::VxObject::staticProperties()));
    a.sprite =
        static_cast<vexel::VxSprite*>(t.registry->castTo(t.self, &vexel::VxSprite::staticProperties()));
    a.character = static_cast<Character*>(t.registry->castTo(t.self, &Character::staticProperties()));
    a.strum = static_cast<StrumNote*>(t.registry->castTo(t.self, &StrumNote::staticProperties()));
    return a;
}

// The match is exact, including case.
bool whitelisted(std::string_view name) {
    const std::vector<std::string_view>& names = ModchartState::memberWhitelist();
    return std::find(names.begin(), names.end(), name) != names.end();
}

}  // namespace

// Being listed is needed but not enough: the screen's registry must also have the name. Its type
// then decides who serves it, getActorByName for objects and getPropertyByName for plain values.
// The views point at string literals, so they stay valid for the whole run.
const std::vector<std::string_view>& ModchartState::memberWhitelist() {
    static const std::vector<std::string_view> names = {"executeModchart",
                                                        "camHUD",
                                                        "strumLine",
                                                        "notes",
                                                        "health",
                                                        "iconP1",
                                                        "iconP2",
                                                        "scoreTxt",
                                                        "healthBar",
                                                        "healthBarBG",
                                                        "healthBarFront",
                                                        "healthBarDad",
                                                        "terravoxHealthBar",
                                                        "useTerravoxHealth",
                                                        "songStarted"};
    return names;
}

bool ModchartState::safeFileName(std::string_view name) {
    // Two dots in a row are refused anywhere, so "a..b" fails as well, while "a.b" passes.
    if (name.empty() || name.find("..") != std::string_view::npos) return false;
    // The length of 4 is given because the set contains a zero byte; without it the view would end
    // there and the colon would no longer be refused.
    if (name.find_first_of(std::string_view("/\\\0:", 4)) != std::string_view::npos) return false;
    return true;
}

// [SECTION] Actor lookup

LuaActor ModchartState::getActorByName(std::string_view id) const {
    // The order settles clashes between names. A script sprite called "dad" is not reachable here,
    // while one called "3" hides strum arrow 3 and one called "notes" hides the screen's member.
    if (id == "boyfriend") return actorOf(PlayState::boyfriend.get());
    if (id == "dad") return actorOf(static_cast<Character*>(PlayState::dad.get()));
    if (auto it = luaSprites.find(id); it != luaSprites.end()) return actorOf(it->second.get());
    // Once the id reads as a number the search ends in this block. A negative index, one past the
    // end, an empty slot or missing strum lines all give an empty actor, and the whitelist is not
    // tried.
    if (const std::optional<Int> index = platform::num::parseInt(id)) {
        if (*index < 0 || !PlayState::strumLineNotes) return {};
        const auto& members = PlayState::strumLineNotes->members;
        return static_cast<size_t>(*index) < members.size()
                   ? actorOf(members[static_cast<size_t>(*index)].get())
                   : LuaActor{};
    }
    PlayState* screen = PlayState::instance;
    if (!screen || !whitelisted(id)) return {};
    const vexel::VxPropertyRegistry& reg = screen->propertyRegistry();
    const vexel::VxPropertyRegistry::Found f = reg.find(screen->propertySelf(), id);
    // A listed member that holds a plain value is no actor; getPropertyByName is the way to read
    // it.
    if (!f.property || f.property->type != vexel::VxPropertyType::OBJECT) return {};
    return actorOf(reg.getObject(screen->propertySelf(), id));
}

// The counterpart of the member lookup in getActorByName: objects and lists give null, so the
// script receives plain values only. A missing screen and an unlisted name give the same null.
Dynamic ModchartState::getPropertyByName(std::string_view name) const {
    PlayState* screen = PlayState::instance;
    if (!screen || !whitelisted(name)) return nullptr;
    const vexel::VxPropertyRegistry& reg = screen->propertyRegistry();
    const vexel::VxPropertyRegistry::Found f = reg.find(screen->propertySelf(), name);
    if (!f.property || f.property->type == vexel::VxPropertyType::OBJECT ||
        f.property->type == vexel::VxPropertyType::LIST)
        return nullptr;
    return reg.get(screen->propertySelf(), name);
}

// [SECTION] Script sprites

namespace {

// The size a PNG file declares (its header), read before anything is decoded.
bool pngSize(const std::vector<uint8_t>& bytes, uint32_t& w, uint32_t& h) {
    static const uint8_t signature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    // A PNG starts with 8 signature bytes, then the first chunk's 4-byte length, its "IHDR" tag at
    // 12, the width at 16 and the height at 20. That makes 24 bytes the least that can be read; w
    // and h are left alone on failure.
    if (bytes.size() < 24 || std::memcmp(bytes.data(), signature, 8) != 0 ||
        std::memcmp(bytes.data() + 12, "IHDR", 4) != 0)
        return false;
    // PNG numbers are stored with the highest byte first: the bytes 0, 0, 2, 128 give 2 * 256 +
    // 128 = 640.
    auto be = [&](size_t at) {
        return uint32_t(bytes[at]) << 24 | uint32_t(bytes[at + 1]) << 16 | uint32_t(bytes[at + 2]) << 8 |
               uint32_t(bytes[at + 3]);
    };
    w = be(16);
    h = be(20);
    return true;
}

}  // namespace

// The checks run from cheap to costly: names before the file is opened, the declared size before
// decoding. They come before the sprite is stored or shown, so a refused call leaves the screen
// and luaSprites as they were.
String ModchartState::makeLuaSprite(std::string_view image, std::string_view name, Bool drawBehind) {
    if (!safeFileName(image)) throw Error("makeSprite: refused image name \"" + String(image) + "\"");
    const String song = PlayState::lowerSongName();
    if (!AssetName::isSafe(song)) throw Error("makeSprite: the song name cannot name a folder");
    const String path = "assets/data/" + song + "/" + String(image) + ".png";
    std::ifstream in(path, std::ios::binary);
    if (!in) throw Error("makeSprite: cannot read " + path);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    uint32_t w = 0, h = 0;
    if (!pngSize(bytes, w, h) || w == 0 || h == 0) throw Error("makeSprite: " + path + " is not a PNG image");
    // The limit itself is allowed: 8192 passes and 8193 is refused.
    if (w > MAX_IMAGE_SIDE || h > MAX_IMAGE_SIDE)
        throw Error("makeSprite: " + path + " is larger than " + std::to_string(MAX_IMAGE_SIDE) +
                    " pixels a side");
    const Ref<platform::BitmapData> picture = platform::BitmapData::fromPNG(bytes);

    Ref<vexel::VxSprite> sprite = platform::makeRef<vexel::VxSprite>(0, 0);
    // Shrinks to fit but does not enlarge, because 1.0 is one of the candidates. In a 1280 by 720
    // game, a 2560 by 1080 image gets min(0.5, 0.667, 1) = 0.5 and becomes 1280 by 540, while a
    // 400 by 300 image keeps its size.
    const Float scale =
        std::min({Float(VxG::width) / picture->get_width(), Float(VxG::height) / picture->get_height(), 1.0});
    // Keeps a very thin image at least one pixel wide and high: 8192 by 1 at a scale of 0.15625
    // would otherwise have a height of 0.
    sprite->makeGraphic(std::max(1, platform::num::toInt(picture->get_width() * scale)),
                        std::max(1, platform::num::toInt(picture->get_height() * scale)), 0x00000000u, false);
    // The drawing goes into a cleared copy, which then replaces the sprite's bitmap through
    // set_pixels, so the bitmap makeGraphic provided is not drawn on.
    Ref<platform::BitmapData> pixels = sprite->get_pixels()->clone();
    pixels->fillRect(platform::Rectangle{0, 0, Float(pixels->get_width()), Float(pixels->get_height())},
                     0x00000000u);
    const platform::Matrix fit(scale, 0, 0, scale, 0, 0);
    pixels->draw(picture.get(), &fit, nullptr, platform::BlendMode::NORMAL, nullptr, true);
    sprite->set_pixels(pixels);

    // Using a name again replaces the entry, so later lookups find the new sprite.
    luaSprites[String(name)] = sprite;
    if (PlayState* screen = PlayState::instance) {
        if (drawBehind) {
            // Later additions are drawn on top, so both characters are taken out and added back
            // after the sprite. The sprite still lies in front of whatever else was already on the
            // screen, and dad, added last, ends up above boyfriend.
            screen->removeObject(PlayState::boyfriend.get());
            screen->removeObject(PlayState::dad.get());
            screen->addObject(sprite);
            if (PlayState::boyfriend) screen->addObject(PlayState::boyfriend);
            if (PlayState::dad) screen->addObject(PlayState::dad);
        } else {
            screen->addObject(sprite);
        }
    }
    return String(name);
}

// [SECTION] Characters

namespace {

// Called before the old character is touched, so an unknown name fails the script's call and
// leaves the scene unchanged.
void requireCharacter(std::string_view name) {
    const std::vector<String>& names = CharacterRoster::names();
    if (std::find(names.begin(), names.end(), name) == names.end())
        throw Error("no character named \"" + String(name) + "\"");
}

void showIcon(HealthIcon* icon, std::string_view name) {
    if (icon && icon->animation) icon->animation->play(String(name));
}

}  // namespace

void ModchartState::changeDadCharacter(std::string_view name) {
    requireCharacter(name);
    PlayState* screen = PlayState::instance;
    // The position is read before the old character is replaced, so the new one stands in the same
    // place; with no old one it starts at 0, 0.
    const Float x = PlayState::dad ? PlayState::dad->x : 0;
    const Float y = PlayState::dad ? PlayState::dad->y : 0;
    // Must come before the assignment below, after which PlayState::dad no longer names the object
    // to remove.
    if (screen && PlayState::dad) screen->removeObject(PlayState::dad.get());
    PlayState::dad = platform::makeRef<Character>(x, y, String(name), false);
    if (screen) {
        // The new character joins at the end of the screen's objects instead of taking over the
        // old one's place in the order.
        screen->addObject(PlayState::dad);
        showIcon(screen->hud().iconP2.get(), name);
    }
}

// Follows the same steps as changeDadCharacter, but builds a Boyfriend and updates iconP1 instead
// of iconP2. Without a running screen the shared character is still replaced, and only the display
// steps are left out.
void ModchartState::changeBoyfriendCharacter(std::string_view name) {
    requireCharacter(name);
    PlayState* screen = PlayState::instance;
    const Float x = PlayState::boyfriend ? PlayState::boyfriend->x : 0;
    const Float y = PlayState::boyfriend ? PlayState::boyfriend->y : 0;
    if (screen && PlayState::boyfriend) screen->removeObject(PlayState::boyfriend.get());
    PlayState::boyfriend = platform::makeRef<Boyfriend>(x, y, String(name));
    if (screen) {
        screen->addObject(PlayState::boyfriend);
        showIcon(screen->hud().iconP1.get(), name);
    }
}

}  // namespace game
