// U: the functions reachable by name.
#include "platform/core/Dynamic.h"
#include "vexel/addons/ui/U.h"
#include "vexel/addons/ui/VxUISprite.h"
#include "vexel/util/VxPropertyRegistry.h"
#include "vexel/util/VxValueProperties.h"

namespace vexel {

// XML elements, bitmaps and engine objects have no form by name; the readers and writers of
// files (readXml, readAccess, writeXml) stay out on purpose: they take file-system paths.
const VxPropertyRegistry& U::classStatics() {
    // The table is built by the lambda on the first call and kept for the rest of the run, so
    // callers may hold on to the returned reference. C++ runs the initialiser of a local static
    // once even when several threads arrive together. Because the table is const, nothing can be
    // registered after that: a new name has to be added to the chain below.
    static const VxPropertyRegistry r = [] {
        // The registry is filled as an ordinary local, since the static it ends up in is const.
        VxPropertyRegistry reg("vexel.addons.ui.U statics");
        using O = std::optional<String>;
        // Each name is tied to a small lambda instead of the function itself. The lambda takes
        // owned strings and optionals, and fills in the value for an argument left empty:
        // compareStringVars falls back to "==" and padDigits to "0". This has to be spelled out,
        // as C++ default arguments don't travel through a lambda. The blend mode is returned as an
        // Int. The last argument of gfx is accepted but not passed on. The lambdas capture
        // nothing, so they stay valid after the builder is gone.
        VxPropertyRegistry::Builder<U>(reg)
            // Conditions
            .staticMethod("blendModeFromString",
                          [](String t) { return static_cast<Int>(blendModeFromString(t)); })
            .staticMethod("boolify", [](String t) { return boolify(t); })
            .staticMethod("checkVorndef", [](String t) { return checkVorndef(t); })
            .staticMethod(
                "compareStringVars",
                [](O a, O b, String type, O op) { return compareStringVars(a, b, type, op ? op : "=="); })
            .staticMethod("test_int", [](Int a, String op, Int b) { return test_int(a, op, b); })
            .staticMethod("test_float", [](Float a, String op, Float b) { return test_float(a, op, b); })
            // Text
            .staticMethod("FU", [](String t) { return FU(t); })
            .staticMethod("FUL", [](String t) { return FUL(t); })
            .staticMethod("FU_", [](String t) { return FU_(t); })
            .staticMethod("strCase", [](String t, String mode) { return strCase(t, mode); })
            .staticMethod("endline", [] { return endline(); })
            // Numbers
            .staticMethod("padDigits",
                          [](Int n, Int digits, O pad) { return padDigits(n, digits, pad.value_or("0")); })
            .staticMethod("isStrNum", [](O t) { return isStrNum(t); })
            .staticMethod("isStrInt", [](String t) { return isStrInt(t); })
            .staticMethod("isStrFloat", [](String t) { return isStrFloat(t); })
            .staticMethod("perc_to_float", [](String t) { return perc_to_float(t); })
            .staticMethod("pointify", [](O t) { return pointify(t); })
            // Hexadecimal and colour values
            .staticMethod("hexChar2dec", [](String t) { return hexChar2dec(t); })
            .staticMethod("hex2dec", [](String t) { return hex2dec(t); })
            .staticMethod("hex2rgb", [](Int c) { return hex2rgb(c); })
            .staticMethod("rgb2hex", [](Int r, Int g, Int b) { return rgb2hex(r, g, b); })
            .staticMethod("interpolate", [](Int a, Int b, Float t) { return interpolate(a, b, t); })
            .staticMethod(
                "parseHex",
                [](String t, std::optional<Bool> cast, std::optional<Bool> safe, std::optional<Int> def) {
                    // Empty arguments become false, false and 0, so the text alone is enough for a
                    // call.
                    return parseHex(t, cast.value_or(false), safe.value_or(false), def.value_or(0));
                })
            // Integer lists and key texts
            .staticMethod("intStr_to_arr", [](String t) { return intStr_to_arr(t); })
            .staticMethod("intStr_to_arrStr", [](String t) { return intStr_to_arrStr(t); })
            .staticMethod("getVxKeyTextFromShortText", [](String t) { return getVxKeyTextFromShortText(t); })
            .staticMethod("getShortTextFromVxKeyText", [](String t) { return getShortTextFromVxKeyText(t); })
            // Asset paths
            .staticMethod("gfx", [](O id, O d1, O d2, O d3, O d4,
                                    std::optional<Bool>) { return gfx(id, d1, d2, d3, d4); })
            .staticMethod("get_gfx", [](String t) { return get_gfx(t); })
            .staticMethod("_font", [](String name, O style) { return _font(name, style); })
            .staticMethod("fontStr", [](String name, O style) { return fontStr(name, style); })
            .staticMethod("font", [](String name, O style, O ext) { return font(name, style, ext); })
            .staticMethod("sfx", [](String id) { return sfx(id); })
            .staticMethod("json", [](String id, O ext, O folder) { return json(id, ext, folder); })
            .staticMethod("slash", [] { return slash(); })
            .staticMethod("fixSlash", [](String p) { return fixSlash(p); })
            // Scaled images
            .staticMethod(
                "loadScaledImage",
                [](String src, std::optional<Float> w, std::optional<Float> h, std::optional<Bool> smooth) {
                    // An empty size becomes -1, which loadScaledImage takes as the source's own
                    // size on that axis. A call with only the source therefore returns the plain
                    // asset id and makes no scaled copy. Smoothing is on unless it is switched
                    // off.
                    return loadScaledImage(src, w.value_or(-1), h.value_or(-1), smooth.value_or(true));
                })
            .staticMethod("loadMonoScaledImage",
                          [](String src, Float scale, std::optional<Bool> smooth,
                             std::optional<Bool> useCache, std::optional<Bool> matte) {
                              // The source and scale have no fallback here. useCache is passed as
                              // checkFlxBitmap: true takes the source from the engine's bitmap
                              // cache instead of reading the asset. The order of the arguments
                              // must match, since three neighbouring Bools can be swapped without
                              // an error from the compiler.
                              return loadMonoScaledImage(src, scale, smooth.value_or(true),
                                                         useCache.value_or(false), matte.value_or(false));
                          })
            .staticMethod(
                "loadImageScaleToHeight",
                [](String src, Float height, std::optional<Bool> smooth, std::optional<Bool> useCache) {
                    // Smoothing and the cache flag have the same fallbacks as in
                    // loadMonoScaledImage, to which this call leads, so both names act alike when
                    // these are left out.
                    return loadImageScaleToHeight(src, height, smooth.value_or(true),
                                                  useCache.value_or(false));
                })
            .staticMethod("scaleAndStoreTileset",
                          [](String src, Float scale, Int tw, Int th, std::optional<Int> stw,
                             std::optional<Int> sth, std::optional<Bool> smooth) {
                              // An empty target size becomes -1, and scaleTileBmp then derives it
                              // from the tile size and the scale: 16 pixel tiles at a scale of 2
                              // get cells of 32. A size given here sets the cell into which each
                              // scaled tile is cut.
                              return scaleAndStoreTileset(src, scale, tw, th, stw.value_or(-1),
                                                          sth.value_or(-1), smooth.value_or(true));
                          })
            // Sizing rules and geometry
            .staticMethod("applyResize", [](Float ratio, Int axis, Float w, Float h,
                                            Ref<VxPoint> pt) { return applyResize(ratio, axis, w, h, pt); })
            .staticMethod("conformToBounds",
                          [](Ref<VxPoint> pt, Dynamic bounds) { return conformToBounds(pt, bounds); })
            .staticMethod("splitBitString", [](String t) { return splitBitString(t); })
            .staticMethod("circle_test", [](Float x1, Float y1, Float r1, Float x2, Float y2,
                                            Float r2) { return circle_test(x1, y1, r1, x2, y2, r2); })
            .staticMethod("point_circle_test", [](Float x, Float y, Float cx, Float cy,
                                                  Float rr) { return point_circle_test(x, y, cx, cy, rr); })
            .staticMethod("dirStr", [](std::optional<Int> x, std::optional<Int> y) { return dirStr(x, y); })
            // Sprite makers and button labels
            .staticMethod("fs", [](String id) { return fs(id); })
            .staticMethod("fsx", [](String id) { return fsx(id); })
            .staticMethod("setButtonLabel",
                          [](VxSprite* button, String text) { setButtonLabel(button, text); });
        // The local is handed over as the value of the static above, so the registry is complete
        // before a caller can see it.
        return reg;
    }();
    return r;
}

}  // namespace vexel
