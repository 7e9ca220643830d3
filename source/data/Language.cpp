#include "source/data/Language.h"

#include "platform/assets/AssetType.h"
#include "platform/assets/Assets.h"
#include "platform/core/Dynamic.h"
#include "platform/core/Trace.h"
#include "source/shell/Paths.h"
#include "vexel/VxG.h"
#include "vexel/util/VxSave.h"

namespace game {

namespace {
bool truthy(const platform::Dynamic& v) {
    return v.is_boolean() ? v.get<bool>() : (v.is_number() && platform::dynamicToFloat(v) != 0);
}
}  // namespace

void Language::regenerateLang() {
    platform::Dynamic* save = vexel::VxG::save ? vexel::VxG::save->data : nullptr;
    if (!save || !save->is_object()) return;
    platform::String code = platform::dynamicToString(save->value("language", platform::Dynamic()));
    if (!platform::Assets::exists(Paths::languageFile(code), platform::AssetType::TEXT)) {
        VX_TRACE("Language", "regenerateLang", "reset to en-us, cause " + code + " is missing");
        code = "en-us";
        (*save)["language"] = code;
    }
    platform::Dynamic record = platform::Dynamic::object();
    if (auto text = platform::Assets::getText(Paths::languageFile(code))) {
        record = platform::Dynamic::parse(*text, nullptr, false);
        if (!record.is_object()) {
            VX_TRACE("Language", "regenerateLang", "The language file of " + code + " is not a JSON record");
            record = platform::Dynamic::object();
        }
    }
    fontUsed = truthy(record.value("usesUnicode", platform::Dynamic())) ||
                       truthy(save->value("forceUnicode", platform::Dynamic()))
                   ? "unifont.ttf"
                   : "terravox.ttf";
    auto field = [&](const char* key, platform::String& out) {
        auto it = record.find(key);
        out = it == record.end() || it->is_null() ? platform::String() : platform::dynamicToString(*it);
    };
    field("difficultyPeaceful", difficultyPeaceful);
    field("difficultyHard", difficultyHard);
    field("difficultyHardcore", difficultyHardcore);
    field("difficultyUltraHardcore", difficultyUltraHardcore);
}

}  // namespace game
