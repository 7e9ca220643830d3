// VxUI: the builders of images, nine-slice sprites, sprites, boxes, lines, bars, buttons and
// input text, and the members that fit source images to the screen.
#include <cmath>

#include "platform/assets/Assets.h"
#include "platform/core/Num.h"
#include "vexel/VxG.h"
#include "vexel/addons/ui/U.h"
#include "vexel/addons/ui/UText.h"
#include "vexel/addons/ui/VxUI.h"
#include "vexel/addons/ui/VxUI9SliceSprite.h"
#include "vexel/addons/ui/VxUIAssets.h"
#include "vexel/addons/ui/VxUIBar.h"
#include "vexel/addons/ui/VxUIButton.h"
#include "vexel/addons/ui/VxUICheckBox.h"
#include "vexel/addons/ui/VxUIInputText.h"
#include "vexel/addons/ui/VxUILine.h"
#include "vexel/addons/ui/VxUISprite.h"
#include "vexel/addons/ui/VxUISpriteButton.h"
#include "vexel/addons/ui/VxUIText.h"
#include "vexel/graphics/VxGraphic.h"
#include "vexel/group/VxTypedSpriteGroup.h"
#include "vexel/system/frontEnds/BitmapFrontEnd.h"
#include "vexel/util/VxDestroyUtil.h"
#include "vexel/util/VxPropertyRegistry.h"
#include "vexel/util/VxStringUtil.h"

namespace vexel {

using namespace utext;

namespace {

// The image attribute as an asset path; "" when absent or empty.
String sourcePath(const XmlNode& data, std::string_view attribute) {
    // The empty test comes before U::gfx so that "" survives as the sign for no image; callers
    // test the result with empty().
    const String src = U::xml_str(data, attribute);
    return src.empty() ? String() : U::gfx(src);
}

// The match is exact, so any other word, and an empty one, means no tiling.
Int tileValue(std::string_view text) {
    if (text == "h" || text == "horizontal") return VxUI9SliceSprite::TILE_H;
    if (text == "v" || text == "vertical") return VxUI9SliceSprite::TILE_V;
    for (const char* both : {"all", "both", "hv", "vh", "true"})
        if (text == both) return VxUI9SliceSprite::TILE_BOTH;
    return VxUI9SliceSprite::TILE_NONE;
}

// A size bounded as the builders bound it: below the minimum it is the minimum (the maximum
// then not consulted), else above the maximum it is the maximum; bounds truncated.
Int bounded(Int size, Float min, Float max) {
    // The minimum wins when the bounds cross: size 5 with minimum 10 and maximum 3 gives 10.
    if (size < min) return num::toInt32(min);
    // Truncation can land below a fractional maximum: size 20 with maximum 15.7 gives 15.
    if (size > max) return num::toInt32(max);
    return size;
}

// Empty text is a legal way to give no colour and yields 0, while text that cannot be read throws
// and so stops the widget's build. loadInputText reads its background without this function
// because it must not throw there.
VxColor parsedColor(const String& text) {
    if (text.empty()) return VxColor(0u);
    std::optional<VxColor> color = VxColor::fromString(text);
    if (!color) throw Error("U.parseHex() unable to parse hex String " + text);
    return *color;
}

// An image by its key or path; none for "".
VxGraphicAsset assetOf(const String& key) {
    // A default asset stands for no image, which keeps an empty key from being passed on as if it
    // named one.
    VxGraphicAsset asset;
    if (!key.empty()) asset = VxGraphicAsset(key);
    return asset;
}

// The result can be null, for an empty path or an image that cannot be had, so callers test it
// before they ask for a size.
Ref<platform::BitmapData> measured(const String& path) {
    return path.empty() ? nullptr : platform::Assets::getBitmapData(path);
}

}  // namespace

// [SECTION] Registration

void VxUI::addWidgetBuilders(VxUIIndex<Builder>& t) {
    // The table needs one signature for all builders, so each lambda wraps a member with its own
    // return type and turns the result into Ref<VxSprite>. A null result passes through:
    // load9SliceSprite gives one for a zero size.
    auto nineSlice = [](VxUI& ui, const XmlNode& data, const XmlNode&) {
        return Ref<VxSprite>(ui.load9SliceSprite(data));
    };
    for (const char* name : {"chrome", "nine_slice", "nine_slice_sprite", "nineslice", "nineslicesprite"})
        t.set(name, nineSlice);
    t.set("sprite",
          [](VxUI& ui, const XmlNode& data, const XmlNode&) { return Ref<VxSprite>(ui._loadSprite(data)); });
    t.set("box",
          [](VxUI& ui, const XmlNode& data, const XmlNode&) { return Ref<VxSprite>(ui._loadBox(data)); });
    t.set("line",
          [](VxUI& ui, const XmlNode& data, const XmlNode&) { return Ref<VxSprite>(ui.loadLine(data)); });
    t.set("bar",
          [](VxUI& ui, const XmlNode& data, const XmlNode&) { return Ref<VxSprite>(ui._loadBar(data)); });
    t.set("button", [](VxUI& ui, const XmlNode& data, const XmlNode&) { return ui.loadButton(data); });
    // The two flags are setCallback and isToggle. The second gives the button six image slots
    // instead of three and lets its child nodes use their toggle attribute.
    t.set("button_toggle",
          [](VxUI& ui, const XmlNode& data, const XmlNode&) { return ui.loadButton(data, true, true); });
    t.set("input_text", [](VxUI& ui, const XmlNode& data, const XmlNode&) {
        return Ref<VxSprite>(ui.loadInputText(data));
    });
}

// [SECTION] Source images fitted to the screen

String VxUI::loadScaledSrc(const XmlNode& data, std::string_view attribute, std::string_view scaleName,
                           Int tilesW, Int tilesH) {
    // Picks the first child named scaleName that suits the screen, works out a target size from
    // it, and returns the key of a bitmap made at that size. Whenever a step fails, the answer is
    // the plain path, and callers compare the two to learn whether scaling took place. The raw
    // attribute is kept in src because the suffix has to be appended before U::gfx forms the path.
    const String src = U::xml_str(data, attribute);
    // The image as it is: also the answer when the fitted one cannot be made.
    auto plain = [&] { return src.empty() ? String() : U::gfx(src); };

    XmlNode variant;
    // The casts keep the fraction: a 1280 by 720 screen gives about 1.78.
    const Float screenRatio = static_cast<Float>(VxG::width) / static_cast<Float>(VxG::height);
    for (const XmlNode& child : data.elements(scaleName)) {
        const Float ratio = U::xml_f(child, "screen_ratio", -1);
        const Float tolerance = U::xml_f(child, "tolerance", 0.1);
        // A negative ratio, which is also the default, fits any screen, so a child without
        // screen_ratio hides those after it and belongs last. On a 1.78 screen with tolerance 0.1,
        // a child of 1.77 matches and one of 1.33 does not. A ratio of 0 never matches.
        if (ratio < 0 || (ratio > 0 && std::fabs(ratio - screenRatio) <= tolerance)) {
            variant = child;
            break;
        }
    }
    if (!variant) return plain();

    // The suffixed name is the image that gets loaded, but sizes below are measured on the
    // unsuffixed one. Scale factors in the data therefore relate to the plain image.
    const String loaded = src + U::xml_str(variant, "suffix");
    const Bool smooth = loadSmooth(variant, true);
    Float sx = -1, sy = -1;
    // From here on -1 means not given. The sources of the scale are tried in order: to_height,
    // then scale, then value, and last the separate scale_x and scale_y. A to_height of 90 for an
    // image 60 high gives a factor of 1.5 on both axes.
    const Float toHeight = loadHeight(variant, -1, "to_height");
    if (toHeight != -1) {
        if (Ref<platform::BitmapData> bmp = U::getBmp(VxGraphicAsset(U::gfx(src)))) {
            const Float s = toHeight / bmp->get_height();
            if (s != -1) sx = sy = s;
        }
    } else {
        Float s = loadHeight(variant, -1, "scale", "none");
        if (s == -1) s = loadScale(variant, -1, "value");
        if (s != -1) sx = sy = s;
    }
    // Reached with both still unset when no uniform scale was found, which includes a to_height
    // whose image could not be loaded.
    if (sx == -1 && sy == -1) {
        sx = loadWidth(variant, -1, "scale_x", "none");
        sy = loadHeight(variant, -1, "scale_y", "none");
    }

    Float w = loadWidth(variant, -1), h = loadHeight(variant, -1);
    Ref<platform::BitmapData> source;
    // Both factors must be positive for either to count. A written width and height act as the
    // base size only as a pair; if one is missing, both are replaced by the measured size. An
    // image of 100 by 50 with factor 1.5 becomes 150 by 75.
    if (sx > 0 && sy > 0) {
        if (w == -1 || h == -1) {
            // An image that cannot be measured cannot be fitted either.
            source = measured(U::gfx(src));
            if (!source) return plain();
            w = source->get_width();
            h = source->get_height();
        }
        w *= sx;
        h *= sy;
    }
    // A bitmap with an empty side cannot be made, so the plain image is used.
    if (w == 0 || h == 0) return plain();

    std::optional<String> key;
    // A sheet is scaled tile by tile, so the call needs tile sizes before and after. For an 80 by
    // 60 stack with tilesH 3 and factor 2, the source tile is 80 by 20, the target size 160 by
    // 120, and the target tile 160 by 40.
    if (tilesW > 1 || tilesH > 1) {
        if (!source) source = measured(U::gfx(src));
        if (!source) return plain();
        const Float mw = source->get_width(), mh = source->get_height();
        key =
            U::scaleAndStoreTileset(U::gfx(loaded), sy, num::toInt32(mw / tilesW), num::toInt32(mh / tilesH),
                                    num::toInt32(w), num::toInt32(h / tilesH), smooth);
    } else {
        // loadScaledImage is given the bare name, whereas the tileset call above takes the path
        // formed by U::gfx.
        key = U::loadScaledImage(loaded, w, h, smooth);
    }
    // The loaded image (the suffixed one) is missing: the plain image stands in.
    if (!key) return plain();
    // Only a key that was really made is recorded; the fallbacks above return without reaching
    // this line.
    addToScaledAssets(*key);
    return *key;
}

// The default is turned into text so that a written value and a defaulted one go through the same
// U::boolify conversion.
Bool VxUI::loadSmooth(const XmlNode& data, Bool defaultValue) {
    const char* fallback = defaultValue ? "true" : "false";
    String text = U::xml_str(data, "smooth", true, fallback);
    if (data.hasAttribute("smooth") && text.empty()) text = U::xml_str(data, "antialias", true, fallback);
    return U::boolify(text);
}

// Rescales a nine-slice grid, written as x1, y1, x2, y2 in pixels of the unscaled image, to the
// size of the scaled one. It changes the caller's grid in place and returns that same reference,
// so the result may be ignored or copied into a list.
std::optional<std::vector<Int>>& VxUI::load9SliceSprite_scaleSub(std::optional<std::vector<Int>>& slice9,
                                                                 const XmlNode& data,
                                                                 const std::optional<String>& scaledKey,
                                                                 std::string_view attribute) {
    const String path = sourcePath(data, attribute);
    // A key equal to the plain path means loadScaledSrc fell back to the unscaled image, so the
    // written grid already fits.
    if (scaledKey.value_or(String()) == path || !slice9) return slice9;
    Ref<platform::BitmapData> scaled;
    // The bitmap cache is asked first because a scaled image is known there by its key. Without a
    // hit, the image at the plain path is measured instead.
    if (VxG::bitmap && scaledKey)
        if (Ref<VxGraphic> g = VxG::bitmap->get(*scaledKey); g && g->bitmap) scaled = g->bitmap;
    if (!scaled) scaled = measured(path);
    Ref<platform::BitmapData> unscaled =
        path.empty() ? nullptr : platform::Assets::getBitmapData(path, false);
    // Either image missing: the grid stays as written.
    if (!scaled || !unscaled || unscaled->get_width() <= 0 || unscaled->get_height() <= 0) return slice9;
    // The casts keep the fraction, which matters when the scaled image is the smaller one.
    const Float rx = Float(scaled->get_width()) / unscaled->get_width();
    const Float ry = Float(scaled->get_height()) / unscaled->get_height();
    // Size changes of up to a tenth of a percent leave the grid as written.
    if (std::fabs(rx - 1) <= 0.001 && std::fabs(ry - 1) <= 0.001) return slice9;

    std::vector<Int>& g = *slice9;
    // A grid with fewer than four entries is allowed; the missing ones read as 0.
    auto at = [&g](size_t i) { return i < g.size() ? g[i] : 0; };
    const Int uw = unscaled->get_width(), uh = unscaled->get_height();
    // The second corner is turned into margins from the right and bottom edges, and these are
    // scaled and then taken off the new size. With a grid of 6, 6, 24, 24 on a 30 by 30 image
    // scaled to 60 by 60, the right margin is 30 - 24 = 6, scaled to 12, so x2 is 60 - 12 = 48,
    // and x1 is 12.
    const Int right = g.size() < 3 ? uw : uw - at(2);
    const Int bottom = uh - at(3);
    const Int x1 = num::toInt32(at(0) * rx), y1 = num::toInt32(at(1) * ry);
    const Int x2 = scaled->get_width() - num::toInt32(right * rx);
    const Int y2 = scaled->get_height() - num::toInt32(bottom * ry);
    // All four results are computed before this point because at() reads the very vector that is
    // now overwritten.
    if (g.size() < 4) g.resize(4, 0);
    g[0] = x1;
    g[1] = y1;
    g[2] = x2;
    g[3] = y2;
    return slice9;
}

// Builds the sprite in a fixed order: image key first, then size, then the grid, which can be
// fitted only once the key is known. The result is null when a side ends up 0, so callers must
// expect that.
Ref<VxUI9SliceSprite> VxUI::load9SliceSprite(const XmlNode& data, std::string_view loadType) {
    Ref<VxPoint> ratio = getResizeRatio(data, 1);
    const VxColor color = loadColor(data, "color", VxColor(0xFFFFFFFFu));
    Ref<VxPoint> resizePoint = _loadCompass(data, "resize_point");
    const std::optional<SizeBounds> bounds = calcMaxMinSize(data);

    String src = sourcePath(data, "src");
    const Bool scaled = static_cast<bool>(data.node().child("scale_src"));
    if (scaled) {
        const String unscaled = src;
        src = loadScaledSrc(data, "src", "scale_src");
        // The unscaled image leaves the bitmap cache with the container.
        if (src != unscaled) addToCleanup(unscaled);
    }
    // No value means that the data names no image. In that case a tab menu gets the library's flat
    // chrome, and other load types pass an empty asset to the sprite.
    std::optional<String> source;
    if (!src.empty())
        source = src;
    else if (loadType == "tab_menu")
        source = String(VxUIAssets::IMG_CHROME_FLAT);

    Int w = num::toInt32(loadWidth(data, 10)), h = num::toInt32(loadHeight(data, 10));
    // The bounds come before the zero test, so a positive minimum can rescue a size written as 0.
    if (bounds) {
        w = bounded(w, bounds->min_width, bounds->max_width);
        h = bounded(h, bounds->min_height, bounds->max_height);
    }
    // The borrowed point goes back to its pool on this early way out too.
    if (w == 0 || h == 0) {
        VxDestroyUtil::put(std::move(resizePoint));
        return nullptr;
    }

    const platform::Rectangle rect(0, 0, w, h);
    const String grid = U::xml_str(data, "slice9");
    // No slice9 text gives no grid at all, which is different from a grid of zeros.
    std::optional<std::vector<Int>> slice9 = grid.empty() ? std::nullopt : VxStringUtil::toIntArray(grid);
    const Bool smooth = U::xml_bool(data, "smooth");
    const Int tile = tileValue(U::xml_str(data, "tile", true));

    VxGraphicAsset graphic = assetOf(source.value_or(String()));
    // The grid is rewritten in place, so the returned reference is not needed. The graphic is then
    // taken from the cache by key, when it is there, so that the sprite uses the very bitmap the
    // grid was fitted to.
    if (scaled) {
        load9SliceSprite_scaleSub(slice9, data, source);
        if (source && VxG::bitmap)
            if (Ref<VxGraphic> g = VxG::bitmap->get(*source)) graphic = VxGraphicAsset(g);
    }
    // The ratio point carries two values: x is the ratio and y the axis it applies to. Both are
    // read here, so the point can return to its pool only after this call.
    auto sprite = makeRef<VxUI9SliceSprite>(0, 0, graphic, rect, slice9, tile, smooth,
                                            scaled && source ? *source : String(), ratio->x, resizePoint,
                                            num::toInt32(ratio->y), false, color.toInt());
    VxDestroyUtil::put(std::move(resizePoint));
    VxDestroyUtil::put(std::move(ratio));
    return sprite;
}

// [SECTION] Sprites, boxes and lines

Ref<VxUISprite> VxUI::_loadSprite(const XmlNode& data) {
    // The key decides between three ways to build the sprite: without one it is a plain coloured
    // rectangle, with one and no size it is the image as it is, and with a size the image is
    // scaled to it.
    const String key = loadScaledSrc(data, "src", "scale");
    const std::optional<SizeBounds> bounds = calcMaxMinSize(data);
    Ref<VxPoint> ratio = getResizeRatio(data, -1);
    Ref<VxPoint> resizePoint = _loadCompass(data, "resize_point");
    // Ratio and axis are copied out because the point must not be read once the pool has it back.
    const Float resizeRatio = ratio->x;
    Int axis = num::toInt32(ratio->y);
    VxDestroyUtil::put(std::move(ratio));

    Int w = num::toInt32(loadWidth(data, -1)), h = num::toInt32(loadHeight(data, -1));
    // An unset side is -1 and goes through the same bounds, so a minimum of 20 turns it into 20,
    // and it counts as given from then on.
    if (bounds) {
        w = bounded(w, bounds->min_width, bounds->max_width);
        h = bounded(h, bounds->min_height, bounds->max_height);
    }

    Ref<VxUISprite> sprite;
    if (key.empty()) {
        // Without a colour attribute the rectangle is filled with 0.
        const VxColor color = parsedColor(U::xml_str(data, "color"));
        sprite = makeRef<VxUISprite>(0, 0);
        // A side left unset would ask for a bitmap -1 pixels wide: it is one pixel instead.
        sprite->makeGraphic(w < 1 ? 1 : w, h < 1 ? 1 : h, color.value, false);
    } else if (w == -1 && h == -1) {
        sprite = makeRef<VxUISprite>(0, 0, VxGraphicAsset(key));
    } else {
        // One side is missing and is derived from the other. If the axis is not given either, it
        // is chosen to suit the missing side: 1 derives the height, 0 the width. With ratio 2, a
        // width of 100 gives a height of 50, and a height of 100 gives a width of 50. An axis that
        // points at the side already given derives nothing, and the -1 goes on to loadScaledImage.
        if (resizeRatio != -1 && (w == -1 || h == -1)) {
            if (axis == -1) axis = w == -1 ? 0 : 1;
            if (axis == 1 && h == -1)
                h = num::toInt32(w * (1 / resizeRatio));
            else if (axis == 0 && w == -1)
                w = num::toInt32(h * (1 / resizeRatio));
        }
        const Bool smooth = loadSmooth(data, true);
        std::optional<String> scaled = U::loadScaledImage(U::xml_str(data, "src"), w, h, smooth);
        // If no scaled image could be made, the sprite is built with an empty asset instead of
        // failing.
        sprite = makeRef<VxUISprite>(0, 0, assetOf(scaled.value_or(String())));
    }
    sprite->set_resize_point(resizePoint);
    sprite->set_resize_ratio(resizeRatio);
    // This is the axis as settled above, so a -1 in the data may have become 0 or 1 by now.
    sprite->resize_ratio_axis = axis;
    VxDestroyUtil::put(std::move(resizePoint));
    return sprite;
}

// Draws a frame by filling a whole rectangle and then clearing its inside. The bitmap is shared
// through the cache between boxes that look the same.
Ref<VxUISprite> VxUI::_loadBox(const XmlNode& data) {
    const Int thickness = num::toInt32(loadWidth(data, 1, "thickness"));
    const std::optional<SizeBounds> bounds = calcMaxMinSize(data);
    Int w = num::toInt32(loadWidth(data, 10)), h = num::toInt32(loadHeight(data, 10));
    if (bounds) {
        w = bounded(w, bounds->min_width, bounds->max_width);
        h = bounded(h, bounds->min_height, bounds->max_height);
    }
    const VxColor color = parsedColor(U::xml_str(data, "color", true, "0xff000000"));
    auto sprite = makeRef<VxUISprite>(0, 0);
    // The key holds everything that affects the pixels: final size after the bounds, colour and
    // thickness. A new attribute that changes the look has to be added here, or boxes that differ
    // would share one bitmap.
    const String key = num::toString(w) + "x" + num::toString(h) + ":" + num::toString(color.toInt()) + ":" +
                       num::toString(thickness);
    // A cached bitmap has been through the clearing step already, so it is used as it stands.
    if (VxG::bitmap && VxG::bitmap->checkCache(key)) {
        sprite->loadGraphic(VxGraphicAsset(VxG::bitmap->get(key)));
        return sprite;
    }
    sprite->makeGraphic(w, h, color.value, false, key);
    // A box of 100 by 50 with thickness 2 has the area of 96 by 46 at 2, 2 cleared, which leaves a
    // border 2 pixels wide. The clearing replaces pixels with 0 in the shared bitmap, so it has to
    // happen on the first build for this key.
    if (Ref<VxGraphic> g = sprite->get_graphic(); g && g->bitmap)
        g->bitmap->fillRect(
            platform::Rectangle(thickness, thickness, w - 2.0 * thickness, h - 2.0 * thickness), 0u);
    return sprite;
}

// Reads a line as a box whose short side is the thickness, then splits the box into length and
// thickness by axis.
Ref<VxUILine> VxUI::loadLine(const XmlNode& data) {
    const String axisText = U::xml_str(data, "axis", true, "horizontal");
    const Bool hasThickness = data.hasAttribute("thickness");
    const Int given = hasThickness ? num::toInt32(loadWidth(data, 1, "thickness")) : 0;
    SizeBounds bounds = calcMaxMinSize(data).value_or(SizeBounds{1, 1});
    const Bool horizontal = axisText == "h" || axisText == "horizontal" || axisText == "horz";
    const Bool vertical = axisText == "v" || axisText == "vert" || axisText == "vertical";
    // Setting minimum and maximum to the same number pins that side: with thickness 3 on a
    // horizontal line, bounded returns 3 whatever height the data gives. The thickness thus
    // overrides both the height and its bounds.
    if (hasThickness) {
        if (horizontal) bounds.min_height = bounds.max_height = given;
        if (vertical) bounds.min_width = bounds.max_width = given;
    }
    const Int w = bounded(num::toInt32(loadWidth(data, 10)), bounds.min_width, bounds.max_width);
    const Int h = bounded(num::toInt32(loadHeight(data, 10)), bounds.min_height, bounds.max_height);
    const VxColor color = parsedColor(U::xml_str(data, "color", true, "0xff000000"));
    // Any axis that is not horizontal draws vertically (unpinned when it is no axis at all).
    const LineAxis axis = horizontal ? LineAxis::HORIZONTAL : LineAxis::VERTICAL;
    // A horizontal line of width 200 and thickness 3 has length 200 and thickness 3. Without a
    // thickness attribute the bounded height is used, which starts from a default of 10.
    const Int length = horizontal ? w : h;
    const Int thickness = hasThickness ? given : (horizontal ? h : w);
    return makeRef<VxUILine>(0, 0, axis, length, thickness, color);
}

// [SECTION] Bars

Ref<VxUIBar> VxUI::_loadBar(const XmlNode& data) {
    // Collects range, direction and style from the data, then builds the bar and hands it the
    // style, the size and the value in that order.
    Int w = num::toInt32(loadWidth(data, -1)), h = num::toInt32(loadHeight(data, -1));
    const String direction = U::xml_str(data, "fill_direction", true);
    // An absent or unknown direction keeps this default, since the loop below assigns only on a
    // match.
    VxBarFillDirection fill = VxBarFillDirection::LEFT_TO_RIGHT;
    static constexpr std::pair<std::string_view, VxBarFillDirection> directions[] = {
        {"left_to_right", VxBarFillDirection::LEFT_TO_RIGHT},
        {"right_to_left", VxBarFillDirection::RIGHT_TO_LEFT},
        {"top_to_bottom", VxBarFillDirection::TOP_TO_BOTTOM},
        {"bottom_to_top", VxBarFillDirection::BOTTOM_TO_TOP},
        {"horizontal_inside_out", VxBarFillDirection::HORIZONTAL_INSIDE_OUT},
        {"horizontal_outside_in", VxBarFillDirection::HORIZONTAL_OUTSIDE_IN},
        {"vertical_inside_out", VxBarFillDirection::VERTICAL_INSIDE_OUT},
        {"vertical_outside_in", VxBarFillDirection::VERTICAL_OUTSIDE_IN},
    };
    for (const auto& [name, value] : directions)
        if (direction == name) fill = value;

    Ref<VxSprite> parent;
    // The lookup runs only for a named parent; otherwise the reference stays null and the bar is
    // built without one.
    if (const String ref = U::xml_str(data, "parent_ref", true); !ref.empty()) parent = getAsset(ref, true);
    const String variable = U::xml_str(data, "variable");
    Float value = U::xml_f(data, "value", -1);
    const Float min = U::xml_f(data, "min", 0), max = U::xml_f(data, "max", 100);
    // -1 is the mark for no value, so such a bar starts full: with the default range it gets 100.
    // A value written as -1 is read the same way.
    if (value == -1) value = max;

    auto style = makeRef<VxUIBarStyle>();
    // An absent list stays absent and does not become an empty one, because the fallbacks below
    // test for presence.
    auto ints = [](const std::optional<std::vector<VxColor>>& colors) -> std::optional<std::vector<Int>> {
        if (!colors) return std::nullopt;
        std::vector<Int> out;
        for (const VxColor& c : *colors) out.push_back(c.toInt());
        return out;
    };
    style->borderColor = U::xml_color(data, "border_color", true);
    style->filledColor = U::xml_color(data, "filled_color", true);
    // The specific attribute wins over the general one. The same rule holds for filled_colors over
    // colors and for src_filled over src.
    if (!style->filledColor) style->filledColor = U::xml_color(data, "color", true);
    style->emptyColor = U::xml_color(data, "empty_color", true);
    style->filledColors = ints(U::xml_colorArray(data, "filled_colors", true));
    if (!style->filledColors) style->filledColors = ints(U::xml_colorArray(data, "colors", true));
    style->emptyColors = ints(U::xml_colorArray(data, "empty_colors", true));
    String filledImage = loadScaledSrc(data, "src_filled", "scale");
    const String emptyImage = loadScaledSrc(data, "src_empty", "scale");
    // The general src is resolved only when src_filled gave nothing, which avoids making a scaled
    // bitmap that would not be used.
    if (filledImage.empty()) filledImage = loadScaledSrc(data, "src", "scale");
    style->filledImgSrc = filledImage;
    style->emptyImgSrc = assetOf(emptyImage);
    style->chunkSize = U::xml_i(data, "chunk_size", 1);
    style->gradRotation = U::xml_i(data, "rotation", 90);
    // The default colour applies only when the data gives no image, colour or gradient for the
    // filled part, so it cannot override any of them.
    if (filledImage.empty() && !style->filledColor && !style->filledColors)
        style->filledColor = VxColor(0xFFFF0000u);

    // A side not given (-1) takes its default, also when only the other one is given.
    if (w == -1) w = 100;
    if (h == -1) h = 10;
    // The border flag follows from the style, so the border colour has to be read before the bar
    // is built.
    auto bar = makeRef<VxUIBar>(0, 0, fill, w, h, VxBar::Parent(parent), variable, min, max,
                                style->borderColor.has_value());
    bar->set_style(style);
    bar->resize(bar->barWidth, bar->barHeight);
    bar->set_value(value);
    return bar;
}

// [SECTION] Buttons

namespace {

// Slot of a graphic node's state name (0 up, 1 over, 2 down), -2 for a stacked image of
// every state, -1 for a name that is none of these.
Int graphicSlot(std::string_view name) {
    // An unnamed node counts as the up state. loadButton uses a result of 0 or more as an index,
    // treats -2 as one stacked image, and takes no image from a node with -1.
    if (name.empty() || name == "inactive" || name == "normal" || name == "up") return 0;
    for (const char* over : {"active", "highlight", "hilight", "hover", "over"})
        if (name == over) return 1;
    if (name == "down" || name == "pressed" || name == "pushed") return 2;
    if (name == "all") return -2;
    return -1;
}

// Slot of a label colour node's state name; graphic nodes alone accept "highlight".
Int colorSlot(std::string_view name) {
    // There is no stacked form for colours, so "all" gives -1 here and applyStateColors passes
    // over the node.
    if (name.empty() || name == "up" || name == "normal" || name == "inactive") return 0;
    if (name == "over" || name == "hover" || name == "hilight" || name == "active") return 1;
    if (name == "down" || name == "pressed" || name == "pushed") return 2;
    return -1;
}

// A colour of value 0 counts as not set. formatButtonText relies on this when it writes 0 into the
// over and down colours to have them filled in again.
bool unset(const std::optional<VxColor>& c) { return !c || c->value == 0; }

// The widget button behind a button or check box, with its label colours and visibilities.
template <class B>
void applyStateColors(B& b, const std::vector<XmlNode>& colors, VxUI& ui) {
    // Nodes are applied in document order, so a later node for the same state replaces an earlier
    // one.
    for (const XmlNode& node : colors) {
        const VxColor color = ui.loadColor(node, "color", VxColor(0xFFFFFFFFu));
        const Bool visible = U::xml_bool(node, "visible", true);
        const Bool toggle = U::xml_bool(node, "toggle");
        switch (colorSlot(U::xml_name(node))) {
            case 0:
                (toggle ? b.up_toggle_color : b.up_color) = color;
                (toggle ? b.up_toggle_visible : b.up_visible) = visible;
                break;
            case 1:
                (toggle ? b.over_toggle_color : b.over_color) = color;
                (toggle ? b.over_toggle_visible : b.over_visible) = visible;
                break;
            case 2:
                (toggle ? b.down_toggle_color : b.down_color) = color;
                (toggle ? b.down_toggle_visible : b.down_visible) = visible;
                break;
            default: break;
        }
    }
    // The order matters, because each line may read a colour filled in by an earlier one. If up is
    // white, over is red and nothing else is given, down becomes red, and the toggle colours
    // become white, red and red.
    if (unset(b.over_color)) b.over_color = b.up_color;
    if (unset(b.down_color)) b.down_color = b.over_color;
    if (unset(b.up_toggle_color)) b.up_toggle_color = b.up_color;
    if (unset(b.over_toggle_color)) b.over_toggle_color = b.over_color;
    if (unset(b.down_toggle_color)) b.down_toggle_color = b.down_color;
}

template <class B>
void moveLabel(B& b, Float tx, Float ty) {
    // The shift is negated because it goes into the offset: a tx of 5 adds -5. A button without a
    // label is left alone.
    if (const auto& label = b.get_label()) label->offset->add(-tx, -ty);
}

}  // namespace

// Applies the first text child of the data to the label of a button that already exists, and
// stores the state colours on the button itself. It returns the formatted label, or null when
// there is no text node, no button or a button of another kind. The label can also be null when
// the button has none.
Ref<VxText> VxUI::formatButtonText(const XmlNode& data, VxSprite* button) {
    if (!data || !button) return nullptr;
    XmlNode textNode = data.elements("text").empty() ? XmlNode() : data.elements("text").front();
    if (!textNode) return nullptr;
    const String useDef = U::xml_str(textNode, "use_def", true);
    // A named definition is merged into the node before anything is read from it, so every
    // attribute below sees the merged data.
    if (!useDef.empty())
        if (XmlNode definition = getDefinition(useDef)) textNode = consolidateData(textNode, definition);

    const std::optional<String> face = loadFontFace(textNode);
    const Int size = num::toInt32(loadHeight(textNode, 8, "size", "floor"));
    const VxColor color = loadColor(textNode);
    const Float width = U::xml_f(textNode, "width", 0);
    Ref<BorderDef> border = loadBorder(textNode);
    String align = U::xml_str(textNode, "align", true);

    VxSprite* target = button;
    // A check box keeps its text in an inner button, so that button is the one formatted. Its text
    // is set to the left whatever the data says.
    if (auto* box = dynamic_cast<VxUICheckBox*>(button)) {
        target = box->button.get();
        align = "left";
    } else if (align.empty()) {
        align = "center";
    }
    auto* textButton = dynamic_cast<VxUIButton*>(target);
    auto* spriteButton = dynamic_cast<VxUISpriteButton*>(target);
    if (!textButton && !spriteButton) return nullptr;

    Ref<VxText> label;
    // A text button holds its text directly. A sprite button may hold a text, or a group such as
    // loadButton makes from an icon and a text, where the first text member is taken.
    if (textButton) {
        label = textButton->get_label();
    } else if (const Ref<VxSprite>& l = spriteButton->get_label()) {
        if (auto* t = dynamic_cast<VxText*>(l.get())) {
            label = Ref<VxText>(t);
        } else if (auto* group = dynamic_cast<VxTypedSpriteGroup<VxSprite>*>(l.get())) {
            for (const Ref<VxSprite>& member : group->get_members())
                if (auto* t = dynamic_cast<VxText*>(member.get())) {
                    label = Ref<VxText>(t);
                    break;
                }
        }
    }

    // The lambda is generic because it serves two button classes through members of the same name.
    auto style = [&](auto& b) {
        b.up_color = color;
        // Zero marks both states as unset, so colours left from an earlier format cannot survive
        // and applyStateColors derives them from the new ones.
        b.down_color = VxColor(0u);
        b.over_color = VxColor(0u);
        if (label) {
            // The width is taken and at once given back by the frame (resetHelpers): it is
            // read for the element's sake and has no lasting effect.
            if (width != 0) {
                label->set_width(width);
                label->resetHelpers();
            }
            if (textButton)
                textButton->setLabelFormat(face, size, color, align, std::nullopt, VxColor(0u), true);
            else
                label->setFormat(face, size, color, align, std::nullopt, VxColor(0u), true);
            // The border is set after the format call, so the values from the text node are the
            // ones that remain.
            label->set_borderStyle(border->style);
            label->set_borderColor(border->color);
            label->set_borderSize(border->size);
            label->set_borderQuality(border->quality);
            if (dynamic_cast<VxUIText*>(label.get())) label->drawFrame();
            // Centring comes last in this block so that it works on the label with its final font,
            // border and frame.
            b.autoCenterLabel();
        }
        // This runs without a label as well, since the state colours belong to the button.
        applyStateColors(b, textNode.elements("color"), *this);
        if (label) {
            // The label is given the look of the up state at once, without waiting for a state
            // change.
            label->set_visible(b.up_visible);
            label->set_color(b.up_color.value_or(VxColor(0xFFFFFFFFu)));
        }
    };
    if (textButton)
        style(*textButton);
    else
        style(*spriteButton);
    return label;
}

// Builds one of two button classes: a text button, or a sprite button when the data has a usable
// sprite child. The steps are fixed: resolve the text, create the button, load its graphics,
// format and shift the label, then pass on the image keys for cleanup. Later steps rely on the
// label and size made by earlier ones.
Ref<VxSprite> VxUI::loadButton(const XmlNode& data, Bool setCallback, Bool isToggle,
                               std::string_view loadCode) {
    const VxColor color = loadColor(data);
    const Float resizeRatio = U::xml_f(data, "resize_ratio", -1);
    Ref<VxPoint> resizePoint = _loadCompass(data, "resize_point");
    const Bool resizeLabel = U::xml_bool(data, "resize_label");
    String label = U::xml_str(data, "label");

    Ref<VxUISprite> sprite, toggleSprite;
    // The last sprite of each kind wins. The toggle mark counts only on a toggle button; elsewhere
    // such a child is taken as the normal sprite. A built widget of another class gives null and
    // so counts as no sprite.
    for (const XmlNode& child : data.elements("sprite")) {
        Ref<VxSprite> built = _loadThing("sprite", child);
        Ref<VxUISprite> asSprite(dynamic_cast<VxUISprite*>(built.get()));
        if (isToggle && U::xml_bool(child, "toggle"))
            toggleSprite = asSprite;
        else
            sprite = asSprite;
    }
    // The text is resolved before the button is created, because whether it is empty decides which
    // kind of button is needed.
    label = getText(label, U::xml_str(data, "context", true, "ui"), true, U::xml_str(data, "code", true));
    const Int W = num::toInt32(loadWidth(data, 0)), H = num::toInt32(loadHeight(data, 0));
    std::optional<VxUIParams> params;
    if (data.node().child("param")) params = getParams(data);
    const std::vector<XmlNode> graphics = data.elements("graphic");
    const Bool hasText = static_cast<bool>(data.node().child("text"));

    Ref<VxUIButton> textButton;
    Ref<VxUISpriteButton> spriteButton;
    if (!sprite) {
        // Automatic cleanup is switched off on the next line, and the button's image keys are
        // handed to addToCleanup at the end of this method.
        textButton = VxUIButton::create(0, 0, label, nullptr, graphics.empty(), false, color.toInt());
        textButton->set_autoCleanup(false);
    } else if (label.empty()) {
        spriteButton = VxUISpriteButton::create(0, 0, sprite, nullptr);
    } else {
        auto text = makeRef<VxUIText>(0, 0, 80, label, 8, true);
        text->setFormat(std::nullopt, 8, VxColor(0xFF333333u), String("center"));
        auto group = makeRef<VxTypedSpriteGroup<VxSprite>>();
        // The sprite is added before the text so that the text is drawn over it.
        group->add(sprite);
        group->add(text);
        spriteButton = VxUISpriteButton::create(0, 0, group, nullptr);
    }

    auto build = [&](auto& b) {
        b.resize_ratio = resizeRatio;
        // The button owns its resize point. The old one goes back to the pool and a fresh one
        // takes its place with the same coordinates, so the local point can be released later
        // without touching the button's.
        b.resize_point = VxDestroyUtil::put(std::move(b.resize_point));
        if (resizePoint) b.resize_point = VxPoint::get(resizePoint->x, resizePoint->y);
        b.autoResizeLabel = resizeLabel;
        if (setCallback) b.set_params(params);

        // [SECTION] Graphics
        using Typed = std::remove_reference_t<decltype(b)>;
        // Only the first graphic node is asked for blank. If it is set, the three states get empty
        // assets and the other graphic nodes are not read.
        if (!graphics.empty() && U::xml_bool(graphics[0], "blank")) {
            b.loadGraphicSlice9(typename Typed::Assets{VxGraphicAsset(), VxGraphicAsset(), VxGraphicAsset()},
                                W, H, std::nullopt, 0x00, resizeRatio);
        } else if (!graphics.empty()) {
            // Slots 0 to 2 hold up, over and down, and a toggle button has the same three again at
            // 3 to 5 for its toggled side.
            const size_t slots = isToggle ? 6 : 3;
            std::vector<String> images(slots);
            typename Typed::SliceLists grids(slots);
            // Source size and frames are taken from the first graphic node alone.
            Int srcW = U::xml_i(graphics[0], "src_w"), srcH = U::xml_i(graphics[0], "src_h");
            std::optional<std::vector<Int>> frames;
            if (const String f = U::xml_str(graphics[0], "frames", true); !f.empty()) {
                frames.emplace();
                std::string_view rest = f;
                // Each piece an integer; one that is none counts as 0.
                while (true) {
                    const size_t comma = rest.find(',');
                    // The text "0,1,,2" gives 0, 1, 0, 2. On the last piece find returns npos, and
                    // substr then takes all that is left.
                    frames->push_back(num::parseInt(rest.substr(0, comma)).value_or(0));
                    if (comma == std::string_view::npos) break;
                    rest.remove_prefix(comma + 1);
                }
            }
            Int tile = 0x00;
            for (const XmlNode& g : graphics) {
                const Int slot = graphicSlot(U::xml_name(g));
                const String image = U::xml_str(g, "image");
                const String gridText = U::xml_str(g, "slice9");
                std::optional<std::vector<Int>> grid =
                    gridText.empty() ? std::nullopt : VxStringUtil::toIntArray(gridText);
                // There is one tile mode for the whole button, so the last graphic node decides
                // it, even when that node does not name a tile.
                tile = tileValue(U::xml_str(g, "tile", true));
                const Bool toggled = U::xml_bool(g, "toggle") && isToggle;
                if (slot >= 0) {
                    // On a toggle button, a toggled over image goes to 1 + 3 = 4.
                    const size_t i = size_t(slot) + (toggled ? 3 : 0);
                    // A stacked image shrinks both lists to one entry, so a state node that
                    // follows it can point past their end and is then skipped.
                    if (i < images.size()) {
                        // A node without an image keeps what the slot holds, but its grid is
                        // stored all the same.
                        if (!image.empty()) images[i] = loadScaledSrc(g, "image", "scale_src");
                        grids[i] = load9SliceSprite_scaleSub(grid, g, images[i], "image");
                    }
                } else if (slot == -2) {
                    Int n = isToggle ? 6 : 3;
                    // A given frame height tells how many frames are stacked: an image 60 high
                    // with src_h 20 has 3. Without it, one frame per slot is assumed. The test
                    // also guards the division.
                    if (srcH != 0)
                        if (Ref<platform::BitmapData> bmp = U::getBmp(VxGraphicAsset(U::gfx(image))))
                            n = bmp->get_height() / srcH;
                    // The stack replaces all images collected so far. The frame count is passed as
                    // tilesH so that scaling works on whole frames.
                    if (!image.empty()) images = {loadScaledSrc(g, "image", "scale_src", 1, n)};
                    grids = {
                        load9SliceSprite_scaleSub(grid, g, images.empty() ? String() : images[0], "image")};
                    if (Ref<platform::BitmapData> stack =
                            images.empty() ? nullptr : U::getBmp(VxGraphicAsset(images[0]))) {
                        // The frame size is measured again on the image really loaded, as scaling
                        // may have changed it: a stack now 120 high with 3 frames gives a srcH of
                        // 40.
                        srcW = stack->get_width();
                        srcH = n > 0 ? stack->get_height() / n : 0;
                    }
                }
                // The fill-in runs after every node: the order of the nodes matters.
                if (!images.empty() && !images[0].empty() && images.size() >= 3) {
                    // With up "a" followed by over "b", the first pass fills all three with a, so
                    // down stays a. With over first, nothing is filled until up arrives, and down
                    // then becomes b. The size test above keeps a single stacked image out of
                    // this.
                    if (images[1].empty()) images[1] = images[0];
                    if (images[2].empty()) images[2] = images[1];
                    if (images.size() == 6) {
                        if (images[3].empty()) images[3] = images[0];
                        if (images[4].empty()) images[4] = images[1];
                        if (images[5].empty()) images[5] = images[2];
                    }
                }
            }
            typename Typed::Assets assets;
            // Slots still empty become empty assets, so positions in the list keep their meaning.
            for (const String& image : images) assets.push_back(assetOf(image));
            b.loadGraphicSlice9(assets, W, H, grids, tile, resizeRatio, isToggle, srcW, srcH, frames);
        } else if (loadCode == "tab_menu") {
            typename Typed::Assets assets;
            typename Typed::SliceLists grids;
            // The first three entries use the back image and the last three the tab image,
            // matching the normal and toggled halves of the slot order.
            for (Int i = 0; i < 6; ++i) {
                assets.push_back(VxGraphicAsset(i < 3 ? VxUIAssets::IMG_TAB_BACK : VxUIAssets::IMG_TAB));
                grids.push_back(std::vector<Int>{6, 6, 11, 11});
            }
            b.loadGraphicSlice9(assets, W, H, grids, 0x00, resizeRatio, isToggle);
        } else {
            // Each side falls back on its own: a width of 0 with a height of 30 gives 80 by 30.
            b.loadGraphicSlice9(std::nullopt, W <= 0 ? 80 : W, H <= 0 ? 20 : H, std::nullopt, 0x00,
                                resizeRatio, isToggle);
        }
    };
    // This plain pointer lets both kinds go to formatButtonText; the two Refs above keep the
    // ownership.
    VxSprite* button = textButton ? static_cast<VxSprite*>(textButton.get()) : spriteButton.get();
    if (textButton)
        build(*textButton);
    else
        build(*spriteButton);
    // The button has its own copy of the coordinates by now, so the pool may reuse this point.
    VxDestroyUtil::put(std::move(resizePoint));

    // [SECTION] Label
    if (textButton) {
        // formatButtonText centres the label itself, so the explicit call is needed only where no
        // text node exists.
        if (hasText)
            formatButtonText(data, button);
        else if (loadCode == "tab_menu")
            for (auto* c : {&textButton->up_color, &textButton->down_color, &textButton->over_color,
                            &textButton->up_toggle_color, &textButton->down_toggle_color,
                            &textButton->over_toggle_color})
                *c = VxColor(0xFFFFFFu);
        else
            textButton->autoCenterLabel();
    } else {
        spriteButton->autoCenterLabel();
        // With an empty label the button shows just the sprite, and there is no text to format.
        if (!label.empty() && hasText) formatButtonText(data, button);
    }

    auto shift = [&](const char* a, const char* b, Bool horizontal) {
        // The text_ name wins if both attributes are present; with neither, the shift is 0.
        const char* name = data.hasAttribute(a) ? a : data.hasAttribute(b) ? b : nullptr;
        if (!name) return 0;
        return num::toInt32(horizontal ? loadWidth(data, 0, name) : loadHeight(data, 0, name));
    };
    // Negated below: in Float, where the least Int has a negative.
    const Float tx = shift("text_x", "label_x", true), ty = shift("text_y", "label_y", false);
    if (textButton) {
        moveLabel(*textButton, tx, ty);
    } else if (const Ref<VxSprite>& l = spriteButton->get_label()) {
        if (auto* group = dynamic_cast<VxTypedSpriteGroup<VxSprite>*>(l.get())) {
            // In a group only the text moves and the icon keeps its place.
            for (const Ref<VxSprite>& member : group->get_members())
                if (dynamic_cast<VxUIText*>(member.get())) {
                    member->offset->add(-tx, -ty);
                    break;
                }
        } else {
            l->offset->add(-tx, -ty);
            // The toggle sprite gets the same shift as the normal one, so the picture does not
            // jump when the button is toggled.
            if (toggleSprite) toggleSprite->offset->add(-tx, -ty);
        }
    }
    // A toggle label is set only on a sprite button that also has a normal sprite; a text button
    // ignores it.
    if (sprite && toggleSprite && spriteButton) spriteButton->set_toggle_label(toggleSprite);

    const auto& keys = textButton ? textButton->get_assetsToCleanup() : spriteButton->get_assetsToCleanup();
    if (keys)
        for (const String& key : *keys) addToCleanup(key);
    return textButton ? Ref<VxSprite>(textButton) : Ref<VxSprite>(spriteButton);
}

// [SECTION] Input text

Ref<VxUIInputText> VxUI::loadInputText(const XmlNode& data) {
    // Builds an editable text field: text, size and colours are read first, the field is created,
    // and the input rules, border and height follow. Force_case and filter throw on their
    // one-letter forms, so a build can stop halfway.
    const String text = getText(U::xml_str(data, "text"), U::xml_str(data, "context", true, "ui"), true,
                                U::xml_str(data, "code", true));
    const Int width = num::toInt32(loadWidth(data, 100));
    const Int height = num::toInt32(loadHeight(data, -1));
    const std::optional<String> face = loadFontFace(data);
    const String alignText = U::xml_str(data, "align");
    // An alignment that is not given is passed on as no value, not as empty text.
    const std::optional<String> align = alignText.empty() ? std::nullopt : std::optional<String>(alignText);
    const Int size = num::toInt32(loadHeight(data, 8, "size"));
    const VxColor color = loadColor(data);
    Ref<BorderDef> border = loadBorder(data);
    // An unreadable background is no error: the field has none.
    const VxColor background =
        VxColor::fromString(U::xml_str(data, "background", true, "0x00000000")).value_or(VxColor(0u));
    const Bool password = U::xml_bool(data, "password_mode");

    auto field = makeRef<VxUIInputText>(0, 0, width, text, size, color.value, background.value, true);
    field->set_passwordMode(password);

    const String forceCase = U::xml_str(data, "force_case", true);
    // A word that is not recognised keeps all cases; only "u" and "l" are errors.
    Int caseMode = VxInputText::ALL_CASES;
    if (forceCase == "upper" || forceCase == "upper_case" || forceCase == "uppercase")
        caseMode = VxInputText::UPPER_CASE;
    else if (forceCase == "lower" || forceCase == "lower_case" || forceCase == "lowercase")
        caseMode = VxInputText::LOWER_CASE;
    else if (forceCase == "u" || forceCase == "l")
        throw Error("VxUI._loadInputText(): 1 letter values have been deprecated (force_case attribute).");

    String filter = U::xml_str(data, "filter", true);
    // Dropping underscores lets one comparison cover several spellings: "only_alpha" becomes
    // "onlyalpha". Words that match nothing leave the field unfiltered.
    std::erase(filter, '_');
    Int filterMode = VxInputText::NO_FILTER;
    if (filter == "alpha" || filter == "onlyalpha")
        filterMode = VxInputText::ONLY_ALPHA;
    else if (filter == "num" || filter == "numeric" || filter == "onlynumeric")
        filterMode = VxInputText::ONLY_NUMERIC;
    else if (filter == "alphanum" || filter == "alphanumeric" || filter == "onlyalphanumeric")
        filterMode = VxInputText::ONLY_ALPHANUMERIC;
    else if (filter == "a" || filter == "n" || filter == "an")
        throw Error("VxUI._loadInputText(): 1 letter values have been deprecated (filter attribute).");

    field->setFormat(face, size, color, align, std::nullopt, VxColor(0u), true);
    field->set_forceCase(caseMode);
    field->set_filterMode(filterMode);
    // The border follows the format call here as well, so that its values are the ones that stay.
    border->apply(*field);
    // The frame is drawn before the height is compared below, so the comparison sees the field
    // with its font and border applied.
    field->drawFrame();
    if (data.node().child("param")) field->set_params(getParams(data));
    // A height of 0 or less, which includes the -1 for not given, leaves the field at its own
    // height. Otherwise only the height changes, as the current width is passed back in.
    if (height > 0 && height != field->get_height()) field->resize(field->get_width(), height);
    return field;
}

}  // namespace vexel
