#pragma once

#include <pugixml.hpp>

#include <memory>
#include <optional>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/DynamicFwd.h"
#include "platform/display/BitmapData.h"
#include "platform/display/BlendMode.h"
#include "platform/geom/Matrix.h"
#include "platform/geom/Point.h"
#include "vexel/VxTypes.h"
#include "vexel/addons/ui/XmlNode.h"
#include "vexel/math/VxPoint.h"
#include "vexel/system/VxGraphicAsset.h"
#include "vexel/util/IVxDestroyable.h"
#include "vexel/util/VxColor.h"
#include "vexel/util/VxPropertyTarget.h"

namespace vexel {

class VxObject;
class VxSprite;
class VxUISprite;

// The widget library's static helpers: typed reads of XML attributes and XML documents,
// text, number and collection tools, asset paths, scaled images and tile sets, and small
// geometry tests. Everything is static; the one piece of state is the scratch matrix of the
// image scalers.
//
// Texts given to the asset readers come from layouts and game data: an id that would leave
// the asset roots (an absolute path, a ".." above the root) is treated as missing. readXml,
// readAccess and writeXml take file-system paths and are for engine code only; they are not
// reachable by name.
class U {
public:
    U() = delete;

    // Compiles the fixed patterns and makes the font-name table ahead of their first use
    // (the entry point calls it once; without it each is made on first use).
    static void init();

    // [SECTION] XML attribute readers
    // An absent attribute gives the default; a present one (even empty) is read as written,
    // never trimmed. A null node has no attributes.

    static String xml_str(pugi::xml_node data, std::string_view att, Bool lowerCase = false,
                          const std::optional<String>& defaultValue = String());
    static Bool xml_bool(pugi::xml_node data, std::string_view att, Bool defaultValue = false);
    static Int xml_i(pugi::xml_node data, std::string_view att, Int defaultValue = 0);
    static Float xml_f(pugi::xml_node data, std::string_view att, Float defaultValue = 0);
    static Ref<VxPoint> xml_pt(pugi::xml_node data, std::string_view att,
                               Ref<VxPoint> defaultValue = nullptr);
    // Throws "U.parseHex() unable to parse hex String <text>" for a non-empty text that is
    // no colour. The cast flag changes nothing.
    static std::optional<VxColor> xml_color(pugi::xml_node data, std::string_view att, Bool cast = false,
                                            std::optional<VxColor> defaultValue = std::nullopt);
    static std::optional<std::vector<String>> xml_strArray(
        pugi::xml_node data, std::string_view att, Bool lowerCase = true,
        std::optional<std::vector<String>> defaultValue = std::nullopt);
    static std::optional<std::vector<Int>> xml_iArray(pugi::xml_node data, std::string_view att);
    static std::optional<std::vector<Float>> xml_fArray(pugi::xml_node data, std::string_view att);
    static std::optional<std::vector<VxColor>> xml_colorArray(pugi::xml_node data, std::string_view att,
                                                              Bool cast = false);
    static String xml_name(pugi::xml_node data);
    static platform::BlendMode xml_blend(pugi::xml_node data, std::string_view att);
    // The image asset id of an attribute ("" when absent or empty). The test flag changes
    // nothing.
    static String xml_gfx(pugi::xml_node data, std::string_view att, Bool test = true);
    // The attribute's text, none when the element lacks it.
    static std::optional<std::string_view> xml_attr(pugi::xml_node data, std::string_view att);

    // [SECTION] Conditions
    static platform::BlendMode blendModeFromString(std::string_view text);
    static Bool boolify(std::string_view text);
    // Whether a build-target name holds for the desktop build.
    static Bool checkVorndef(std::string_view name);
    static Bool compareStringVars(const std::optional<String>& a, const std::optional<String>& b,
                                  std::string_view type, const std::optional<String>& op = String("=="));
    static Bool test_int(Int a, std::string_view op, Int b);
    static Bool test_float(Float a, std::string_view op, Float b);

    // [SECTION] XML documents
    // Missing assets and files give null; malformed text throws Error; with the access flag a
    // root that is neither element nor document throws "Invalid nodeType <type>".
    static XmlNode xml(std::string_view id, const std::optional<String>& extension = String("xml"),
                       Bool getAccess = true, const std::optional<String>& folder = String("assets/xml/"));
    static XmlNode getXML(std::string_view id, const std::optional<String>& folder = String());
    static XmlNode readXml(const String& path);
    static XmlNode readAccess(const String& path);
    // Writes through a temporary file beside the path, flushed and renamed over it, so a
    // failed write leaves any old file as it was; throws Error when the file system refuses.
    static void writeXml(pugi::xml_node data, const String& path, Bool dataTag = true, Bool header = true);
    static XmlNode copyXml(pugi::xml_node data);
    static XmlNode copyAccess(pugi::xml_node data);
    static String formatXml(pugi::xml_node data);
    // Takes the element out of its parent; the handle stays valid.
    static XmlNode unparentXML(XmlNode data);
    static void disposeXML(const XmlNode&) {}
    // The node printed without added white space.
    static String printXml(pugi::xml_node data);

    // [SECTION] Text
    static String FU(std::string_view text);
    static String FUL(std::string_view text);
    static String FU_(std::string_view text);
    static String strCase(std::string_view text, std::string_view mode);
    // The desktop target's line end.
    static String endline() { return "\r\n"; }

    // [SECTION] Numbers
    static String padDigits(Int number, Int digits, std::string_view pad = "0");
    static Bool isStrNum(const std::optional<String>& text);
    static Bool isStrInt(std::string_view text);
    static Bool isStrFloat(std::string_view text);
    static Float perc_to_float(std::string_view text);
    static Ref<VxPoint> pointify(const std::optional<String>& text);

    // [SECTION] Hexadecimal and colour values
    // Throws "U.hexChar2dec() illegal char(<text>)".
    static Int hexChar2dec(std::string_view text);
    static Int hex2dec(std::string_view text);
    static std::vector<Int> hex2rgb(Int color);
    static Int rgb2hex(Int red, Int green, Int blue);
    static Int interpolate(Int colorA, Int colorB, Float t);
    // Throws "U.parseHex() unable to parse hex String <text>" unless safe.
    static Int parseHex(std::string_view text, Bool cast = false, Bool safe = false, Int defaultValue = 0);

    // [SECTION] Integer lists and key texts
    static std::vector<Int> intStr_to_arr(std::string_view text);
    static std::vector<String> intStr_to_arrStr(std::string_view text);
    static String getVxKeyTextFromShortText(std::string_view text);
    static String getShortTextFromVxKeyText(std::string_view text);

    // [SECTION] Arrays and objects
    // Destroys each element (IVxDestroyable, nested lists emptied in turn) from the last to
    // the first, emptying the list.
    template <class T>
    static void clearArray(std::vector<T>* array) {
        if (!array) return;
        while (!array->empty()) {
            destroyThing(array->back());
            array->back() = T{};
            array->pop_back();
        }
    }
    template <class T>
    static void clearArray(std::vector<T>& array) {
        clearArray(&array);
    }
    template <class T>
    static void clearArraySoft(std::vector<T>* array) {
        if (!array) return;
        while (!array->empty()) {
            array->back() = T{};
            array->pop_back();
        }
    }
    template <class T>
    static void clearArraySoft(std::vector<T>& array) {
        clearArraySoft(&array);
    }
    template <class T>
    static void destroyThing(T& value) {
        if constexpr (requires {
                          value.get();
                          value.operator->();
                      }) {
            if (!value) return;
            // A point is destroyable without the interface (one base keeps it small).
            if constexpr (std::is_base_of_v<VxPoint, std::remove_cvref_t<decltype(*value.get())>>)
                value->destroy();
            else if (auto* d = dynamic_cast<IVxDestroyable*>(value.get()))
                d->destroy();
        } else if constexpr (requires { value.push_back(value.back()); }) {
            clearArray(&value);
        } else if constexpr (requires {
                                 value.has_value();
                                 *value;
                             }) {
            if (value) destroyThing(*value);
        }
    }
    template <class T>
    static std::optional<std::vector<T>> copy_shallow_arr(const std::optional<std::vector<T>>& array) {
        return array;
    }
    static std::optional<std::vector<Int>> copy_shallow_arr_i(const std::optional<std::vector<Int>>& array) {
        return array;
    }
    static std::optional<std::vector<String>> copy_shallow_arr_str(
        const std::optional<std::vector<String>>& array) {
        return array;
    }
    static std::optional<std::vector<std::vector<Int>>> copy_arr_arr_i(
        const std::optional<std::vector<std::vector<Int>>>& array) {
        return array;
    }
    // A member of an object by name (through its getter where it has one): null for a null
    // object, the default for an unknown member or a null value.
    // Without a default, null.
    static VxValue field(const VxPropertyTarget& object, std::string_view name);
    static VxValue field(const VxPropertyTarget& object, std::string_view name, const VxValue& defaultValue);
    // (The templates answer a VxValue; auto leaves VxPropertyRegistry.h to their callers.)
    template <class O, class... Default>
    requires(!std::is_same_v<O, VxPropertyTarget> &&
             sizeof...(Default) <= 1) static auto field(O* object, std::string_view name,
                                                        const Default&... defaultValue) {
        return field(object ? VxPropertyTraits<O>::target(object) : VxPropertyTarget{}, name,
                     defaultValue...);
    }
    template <class O, class... Default>
    requires(sizeof...(Default) <= 1) static auto field(const Ref<O>& object, std::string_view name,
                                                        const Default&... defaultValue) {
        return field(object.get(), name, defaultValue...);
    }

    // [SECTION] Asset paths
    static String gfx(std::optional<String> id, const std::optional<String>& dir1 = String(),
                      const std::optional<String>& dir2 = String(),
                      const std::optional<String>& dir3 = String(),
                      const std::optional<String>& dir4 = String(), Bool suppressError = false);
    static String get_gfx(std::string_view text);
    static String _font(std::string_view name, const std::optional<String>& style);
    static String fontStr(std::string_view name, const std::optional<String>& style = String());
    static String font(std::string_view name, const std::optional<String>& style = String(),
                       const std::optional<String>& extension = String(".ttf"));
    static String sfx(std::string_view id);
    // Null for a missing or empty text; malformed JSON throws Error.
    static Dynamic json(std::string_view id, const std::optional<String>& extension = String("json"),
                        const std::optional<String>& folder = String("assets/json/"));
    // The desktop target's path separator; for display and for paths handed to that target,
    // never for this program's own file access.
    static String slash() { return "\\"; }
    static String fixSlash(std::string_view path);
    // The id with "." segments and repeated separators removed, or none when it would leave
    // the asset roots (absolute, a drive, a ".." above the root, a NUL).
    static std::optional<String> safeAssetId(std::string_view id);

    // [SECTION] Bitmaps and scaled images
    static Ref<platform::BitmapData> getBmp(const VxGraphicAsset& asset);
    static platform::Matrix& getMatrix();
    static std::optional<String> loadScaledImage(const String& src, Float w = -1, Float h = -1,
                                                 Bool smooth = true);
    // Throws "Error! Scale must be positive & > 0! (Scale was = <s>)" for a scale of 0 or less.
    static std::optional<String> loadMonoScaledImage(const String& src, Float scale, Bool smooth = true,
                                                     Bool checkFlxBitmap = false, Bool matteBlack = false);
    static std::optional<String> loadImageScaleToHeight(const String& src, Float height, Bool smooth = true,
                                                        Bool checkFlxBitmap = false);
    static String scaleAndStoreTileset(const String& src, Float scale, Int tw, Int th, Int toWidth = -1,
                                       Int toHeight = -1, Bool smooth = true);
    // Null for a missing image or a tile size of 0 or less.
    static Ref<platform::BitmapData> scaleTileBmp(const String& src, Float scale, Int tw, Int th,
                                                  Int toWidth = -1, Int toHeight = -1, Bool smooth = true);

    // [SECTION] Sizing rules
    static Ref<VxPoint> applyResize(Float ratio, Int axis, Float w, Float h, Ref<VxPoint> pt = nullptr);
    static Ref<VxPoint> conformToBounds(const Ref<VxPoint>& pt, const Dynamic& bounds);

    // [SECTION] Tile-map conversions
    static std::vector<Int> bmpToArrayIntLayer(Int color, const platform::BitmapData& bmp);
    static String bmpToCSVLayer(Int color, const platform::BitmapData& bmp);
    static std::vector<Int> splitBitString(std::string_view text);
    static platform::Point bitStringDimensions(std::string_view text);
    static std::vector<Ref<VxPoint>> getLocList(Int x1, Int y1, Int x2, Int y2);

    // [SECTION] Geometry on objects
    static void center(VxObject& reference, VxObject& object, Bool centerX = true, Bool centerY = true);
    static Bool aabb_test(VxObject& a, VxObject& b);
    static Bool aabb_test_mult(VxObject& a, VxObject& b, std::optional<Float> multA = 1.0,
                               std::optional<Float> multB = 1.0);
    // The sum of the squared radii against the squared distance.
    static Bool circle_test(Float x1, Float y1, Float r1, Float x2, Float y2, Float r2);
    static Bool point_circle_test(Float x, Float y, Float cx, Float cy, Float r);
    // A pooled point of the signs of a - b; 0 on an axis where they are equal.
    static Ref<VxPoint> obj_direction(VxObject& a, VxObject& b);
    static String dirStr(std::optional<Int> x, std::optional<Int> y);

    // [SECTION] Sprite makers and button labels
    // A sprite at (0, 0) showing the graphic.
    static Ref<VxSprite> fs(const VxGraphicAsset& graphic);
    // A widget sprite at (0, 0) showing the graphic.
    static Ref<VxUISprite> fsx(const VxGraphicAsset& graphic);
    // The text of a text button's label, or of the first text in a sprite button's label
    // group; any other widget, and null, is left as it is.
    static void setButtonLabel(VxSprite* button, const String& text);

    // [SECTION] By name
    // The functions by name whose arguments and results are plain values, points and lists.
    static const VxPropertyRegistry& classStatics();

private:
    static inline std::unique_ptr<platform::Matrix> _matrix;
};

}  // namespace vexel
