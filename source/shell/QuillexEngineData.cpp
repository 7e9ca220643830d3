/*
 * Completes the game's save record at start-up and brings older values into the form the game
 * expects. Missing settings get defaults first; then the language is either migrated from the
 * saved value or chosen from the system locale, both with the help of the codes found in the
 * language folder. Only after the record is complete are the song timing, the watermark flag and
 * the frame-rate cap refreshed. The record is changed in place through the shared save object, and
 * the entry point is also registered for calls by name.
 */
#include "source/shell/QuillexEngineData.h"

#include <vector>

#include "platform/app/Locale.h"
#include "platform/assets/Assets.h"
#include "platform/core/Ascii.h"
#include "platform/core/Dynamic.h"
#include "platform/core/Trace.h"
#include "source/data/Conductor.h"
#include "source/shell/Main.h"
#include "vexel/VxG.h"
#include "vexel/util/VxPropertyRegistry.h"
#include "vexel/util/VxSave.h"

namespace game {

using platform::Dynamic;
using platform::String;

namespace {

constexpr std::string_view LANGUAGE_FOLDER = "assets/languages/";

// The codes of the language folder (the default library's "assets/languages/*.json", not
// its sub-folders), in the store's order.
std::vector<String> languageCodes() {
    // Stays empty when there is no default library; the callers then fall back on the tag check or
    // on "en-us".
    std::vector<String> codes;
    platform::Ref<platform::AssetLibrary> lib = platform::Assets::getLibrary(platform::Assets::DEFAULT);
    if (!lib) return codes;
    for (const String& id : lib->list()) {
        if (id.compare(0, LANGUAGE_FOLDER.size(), LANGUAGE_FOLDER) != 0) continue;
        std::string_view name = std::string_view(id).substr(LANGUAGE_FOLDER.size());
        if (name.find('/') != std::string_view::npos) continue;
        // Cuts at the last dot, so "pt-br.json" gives "pt-br"; the extension may be in any letter
        // case, while the code keeps its own.
        size_t dot = name.rfind('.');
        if (dot == std::string_view::npos || platform::ascii::lower(name.substr(dot + 1)) != "json") continue;
        codes.emplace_back(name.substr(0, dot));
    }
    return codes;
}

bool isAsciiAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// ^[A-Za-z]{2,3}(-[A-Za-z0-9]{2,8})*$
bool isLanguageTag(std::string_view code) {
    // "zh-hans-cn" passes with a run of two letters and then runs of four and two. "english" fails
    // on its first run of seven, and "en-" on the empty run after the hyphen.
    size_t i = 0;
    while (i < code.size() && isAsciiAlpha(code[i])) ++i;
    if (i < 2 || i > 3) return false;
    while (i < code.size()) {
        if (code[i++] != '-') return false;
        size_t start = i;
        while (i < code.size() && (isAsciiAlpha(code[i]) || (code[i] >= '0' && code[i] <= '9'))) ++i;
        if (i - start < 2 || i - start > 8) return false;
    }
    return true;
}

// A key stored as null counts as absent, so it is given its default like one that was never
// written.
bool missing(const Dynamic& d, const char* key) {
    auto it = d.find(key);
    return it == d.end() || it->is_null();
}

}  // namespace

// Tries the value in order: short old codes are mapped, an exact file name is kept, underscores
// become hyphens, and the result must be a tag or a file name. Listed names are tested before the
// replacement so that a file with an underscore in its name still matches.
String QuillexEngineData::migrateLanguage(const Dynamic& value) {
    if (!value.is_string()) {
        VX_TRACE("QuillexEngineData", "initSave", "The saved language is not a text; using en-us");
        return "en-us";
    }
    String code = value.get<String>();
    if (code == "de")
        code = "de-de";
    else if (code == "en")
        code = "en-us";
    else if (code == "fr")
        code = "fr-fr";
    else if (code == "it")
        code = "it-it";
    else if (code == "nb")
        code = "no-no";
    // A code the folder lists as it is (the language page saves those) stays unchanged.
    for (const String& listed : languageCodes())
        if (listed == code) return code;
    for (char& c : code)
        if (c == '_') c = '-';
    // The form alone is enough here: "pt_BR" becomes "pt-BR" and is kept even if the folder has no
    // such file.
    if (isLanguageTag(code)) return code;
    // Catches names that match a file only after the replacement and are no tag: "my_language1"
    // becomes "my-language1", whose second part has nine characters, one too many.
    for (const String& listed : languageCodes())
        if (listed == code) return code;
    VX_TRACE("QuillexEngineData", "initSave", "The saved language \"" + code + "\" is refused; using en-us");
    return "en-us";
}

String QuillexEngineData::pickSystemLanguage() {
    platform::Locale locale = platform::Locale::systemLocale();
    const String lang = platform::ascii::lower(locale.language);
    // Language "de" with region "DE" gives "de-de". The comparisons below are exact, so a file
    // name with capitals does not match.
    const String full = lang + "-" + platform::ascii::lower(locale.region);
    VX_TRACE("QuillexEngineData", "initSave", "System language is: " + lang);
    VX_TRACE("QuillexEngineData", "initSave", "System reg is: " + full);
    for (const String& code : languageCodes()) {
        if (code == full) return full;
        if (code == lang) return lang;
    }
    return "en-us";
}

void QuillexEngineData::initSave() {
    Dynamic* data = vexel::VxG::save ? vexel::VxG::save->data : nullptr;
    if (!data || !data->is_object()) {
        VX_TRACE("QuillexEngineData", "initSave", "No save record is bound");
        return;
    }
    Dynamic& d = *data;
    // Writes only where the key is missing, so a saved false or 0 is kept.
    auto fill = [&](const char* key, Dynamic value) {
        if (missing(d, key)) d[key] = std::move(value);
    };

    fill("newInput", true);
    fill("isFirstTime", true);
    fill("downscroll", false);
    fill("dfjk", false);
    fill("accuracyDisplay", true);
    fill("offset", 0);
    fill("vfx", true);
    fill("songPosition", true);
    fill("fps", false);
    // One key stands for all three: if it is missing, the two coordinates are reset with it, even
    // if they were saved.
    if (missing(d, "changedHit")) {
        d["changedHitX"] = -1;
        d["changedHitY"] = -1;
        d["changedHit"] = false;
    }
    fill("fpsRain", false);
    fill("splash", true);
    fill("legacyDeath", true);
    // The bounds themselves are allowed: 60 and 285 stay, while 59 and 286 both become 120 rather
    // than the nearest bound.
    fill("fpsCap", 120);
    // A cap that is no number at all (a damaged record) gets the default like one out of range.
    if (!platform::dynamicIsNumber(d["fpsCap"]) || platform::dynamicToFloat(d["fpsCap"]) > 285 ||
        platform::dynamicToFloat(d["fpsCap"]) < 60)
        d["fpsCap"] = 120;
    fill("scrollSpeed", 1);
    fill("npsDisplay", false);
    fill("MiddleScroll", false);
    fill("frames", 10);
    fill("accuracyMod", 0);
    fill("watermark", true);

    // Runs on every start; a code that has already been migrated comes through unchanged.
    if (!missing(d, "language"))
        d["language"] = migrateLanguage(d["language"]);
    else
        d["language"] = pickSystemLanguage();

    fill("forceUnicode", false);
    fill("ghost", true);
    fill("distractions", true);
    fill("flashing", true);
    fill("resetButton", false);
    fill("dialoguesFreeplay", false);
    fill("botplay", false);
    fill("cpuStrums", false);
    fill("fullscreenBind", "F11");
    // A null counts as missing, so the clearing and its trace do not repeat once the null is in
    // the record.
    if (!missing(d, "chatBind")) {
        d["chatBind"] = nullptr;
        VX_TRACE("QuillexEngineData", "initSave", "nulled out chat key");
    }
    fill("noteSkinInt", 0);
    fill("noteSkin", "funky");
    fill("colorblind", 0);
    fill("comboAlert", true);
    fill("firstLaunch", true);

    Conductor::recalculateTimings();
    const Dynamic& watermark = d["watermark"];
    // Anything but a stored true, including a value of another type, turns the watermark off.
    Main::watermarks = watermark.is_boolean() && watermark.get<bool>();
    if (Main* main = Main::current()) main->setFPSCap(platform::dynamicToFloat(d["fpsCap"]));
}

const vexel::VxPropertyRegistry& QuillexEngineData::staticProperties() {
    static const vexel::VxPropertyRegistry r = [] {
        vexel::VxPropertyRegistry reg("QuillexEngineData");
        struct S {};
        vexel::VxPropertyRegistry::Builder<S>(reg).staticMethod("initSave", [] { initSave(); });
        return reg;
    }();
    return r;
}

}  // namespace game
