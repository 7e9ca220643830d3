#include "source/data/Language.h"

#include <cctype>
#include <optional>
#include <string_view>

#include "platform/assets/AssetType.h"
#include "platform/assets/Assets.h"
#include "platform/core/Dynamic.h"
#include "platform/core/Trace.h"
#include "source/data/AssetName.h"
#include "source/data/JsonText.h"
#include "source/data/SaveValue.h"
#include "source/shell/Paths.h"

namespace game {

using platform::Dynamic;
using platform::String;

namespace {

constexpr const char* FALLBACK = "en-us";
// A language file is a flat record of short texts.
constexpr size_t MAX_FILE_BYTES = 4u << 20;
constexpr int MAX_DEPTH = 16;

// The boolean true or a non-zero number.
bool isSet(const Dynamic* v) {
    if (!v) return false;
    if (v->is_boolean()) return v->get<bool>();
    return v->is_number() && platform::dynamicToFloat(*v) != 0;
}

// The listed asset of the code's language file: "languages/<code>.json", else the file of
// that name whose extension has another case (the language menu lists those too). Empty
// when there is none or the code is no language code.
String fileOf(const String& code) {
    if (!AssetName::isLanguageCode(code)) return String();
    String id = Paths::languageFile(code);
    if (platform::Assets::exists(id, platform::AssetType::TEXT)) return id;
    constexpr std::string_view EXT = ".json";
    const std::string_view stem = std::string_view(id).substr(0, id.size() - EXT.size());
    for (const String& listed : platform::Assets::list(platform::AssetType::TEXT)) {
        if (listed.size() != id.size() || listed.compare(0, stem.size(), stem) != 0) continue;
        bool same = true;
        for (size_t i = 0; i < EXT.size(); ++i)
            same = same && std::tolower(static_cast<unsigned char>(listed[stem.size() + i])) == EXT[i];
        if (same) return listed;
    }
    return String();
}

// The language file's record, or none (traced) when it cannot be read or is no record.
std::optional<Dynamic> readFile(const String& id) {
    std::optional<String> text = platform::Assets::getText(id);
    if (!text) {
        VX_TRACE("Language", "regenerateLang", "language file " + id + " cannot be read");
        return std::nullopt;
    }
    Dynamic record;
    String error;
    if (!JsonText::parse(*text, MAX_FILE_BYTES, MAX_DEPTH, record, error)) {
        VX_TRACE("Language", "regenerateLang", "language file " + id + " is " + error);
        return std::nullopt;
    }
    if (!record.is_object()) {
        VX_TRACE("Language", "regenerateLang", "language file " + id + " is not a JSON object");
        return std::nullopt;
    }
    return record;
}

const Dynamic* member(const std::optional<Dynamic>& record, const char* key) {
    if (!record) return nullptr;
    auto it = record->find(key);
    return it == record->end() ? nullptr : &*it;
}

void fill(String& field, const Dynamic* v) {
    if (!v || v->is_null())
        field.clear();
    else if (v->is_string())
        field = v->get_ref<const String&>();
    else
        field = platform::dynamicToString(*v);
}

}  // namespace

void Language::regenerateLang() {
    const Dynamic* saved = SaveValue::get("language");
    String code = !saved               ? "null"
                  : saved->is_string() ? saved->get<String>()
                                       : platform::dynamicToString(*saved);
    // A code that is no language code is never joined into a path: it counts as missing.
    String id = fileOf(code);
    if (id.empty()) {
        VX_TRACE("Language", "regenerateLang", "reset to en-us, cause " + code + " is missing");
        code = FALLBACK;
        SaveValue::set("language", FALLBACK);
        id = Paths::languageFile(FALLBACK);
    }
    std::optional<Dynamic> record = readFile(id);
    if (!record && code != FALLBACK) {
        VX_TRACE("Language", "regenerateLang", "trying en-us instead of " + code);
        record = readFile(Paths::languageFile(FALLBACK));
    }
    const bool unicode = isSet(member(record, "usesUnicode")) || isSet(SaveValue::get("forceUnicode"));
    fontUsed = unicode ? "unifont.ttf" : "terravox.ttf";
#define PELLOX_LANGUAGE_FILL(name) fill(name, member(record, #name));
    PELLOX_LANGUAGE_KEYS(PELLOX_LANGUAGE_FILL)
#undef PELLOX_LANGUAGE_FILL
}

}  // namespace game
