/*
 * Registers font files under their names and looks the files up again. add writes to the map only
 * after the asset is found and its font name can be read; add and fix both call init, so the map
 * need not be made beforehand.
 */
#include "vexel/addons/ui/FontFixer.h"

#include "platform/assets/AssetType.h"
#include "platform/assets/Assets.h"
#include "platform/text/FontLibrary.h"
#include "vexel/addons/ui/U.h"
#include "vexel/util/VxPropertyRegistry.h"

namespace vexel {

void FontFixer::init() {
    if (!name2File) name2File = std::make_unique<std::unordered_map<String, String>>();
}

String FontFixer::add(const String& file, const std::optional<String>& fontName) {
    String name = fontName.value_or(String());
    init();
    if (!name.empty()) {
        auto it = name2File->find(name);
        if (it != name2File->end()) return it->second;
    }
    std::optional<String> id = U::safeAssetId(file);
    if (!id || !platform::Assets::exists(*id, platform::AssetType::FONT)) return file;
    // A file FreeType cannot open comes back as its own id.
    String loaded = platform::FontLibrary::get().fontNameOfAsset(*id);
    if (loaded.empty() || loaded == *id) return file;
    // A name taken from the font itself has not been through the lookup above, so registering
    // another file of the same family replaces the earlier entry.
    if (name.empty()) name = loaded;
    (*name2File)[name] = file;
    return fix(file);
}

std::optional<String> FontFixer::fix(const std::optional<String>& text) {
    init();
    if (!text) return text;
    if (text->find(".ttf") == String::npos) {
        auto it = name2File->find(*text);
        if (it != name2File->end()) return it->second;
    }
    return text;
}

}  // namespace vexel
