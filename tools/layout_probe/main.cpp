// layout_probe FOLDER DOCUMENT WIDTH HEIGHT
//
// Loads the layout document FOLDER/assets/xml/DOCUMENT.xml (every file under FOLDER is an
// asset of the "default" library, beside the engine's and the widget library's own images,
// as the game has them) at a game size of WIDTH by HEIGHT on a headless
// application and prints, as JSON, whether the layout failed its checks and every widget
// of its registry in registry order: id, type, x, y, width, height, visible and params.
// An error prints its text on standard error and ends with status 1; bad arguments end
// with status 2.
#include <exception>
#include <filesystem>
#include <iostream>
#include <optional>

#include "platform/app/Application.h"
#include "platform/assets/AssetLibrary.h"
#include "platform/assets/AssetType.h"
#include "platform/assets/Assets.h"
#include "platform/core/Clock.h"
#include "platform/core/Dynamic.h"
#include "platform/core/Error.h"
#include "platform/core/Num.h"
#include "vexel/VxG.h"
#include "vexel/VxGame.h"
#include "vexel/addons/ui/U.h"
#include "vexel/addons/ui/VxUI.h"
#include "vexel/addons/ui/VxUIAssets.h"
#include "vexel/addons/ui/VxUIDocumentCache.h"
#include "vexel/addons/ui/interfaces/IHasParams.h"
#include "vexel/system/VxAssets.h"
#include "vexel/util/VxClass.h"
#include "vexel/util/VxPropertyRegistry.h"

namespace {

using namespace vexel;
namespace fs = std::filesystem;

const char* assetType(const fs::path& file) {
    const String ext = file.extension().string();
    if (ext == ".ttf" || ext == ".otf") return platform::AssetType::FONT;
    if (ext == ".png") return platform::AssetType::IMAGE;
    return platform::AssetType::TEXT;
}

Dynamic valueOf(const VxUIValue& value) {
    if (value.widget) return VxClass::of(*value.widget).name();
    if (value.xml) return "<" + String(value.xml.name()) + ">";
    return value.value();
}

Dynamic paramsOf(VxSprite* widget) {
    IHasParams* hasParams = dynamic_cast<IHasParams*>(widget);
    if (!hasParams || !hasParams->get_params()) return Dynamic();
    Dynamic out = Dynamic::array();
    for (const VxUIValue& value : *hasParams->get_params()) out.push_back(valueOf(value));
    return out;
}

Dynamic describe(VxUI& ui) {
    Dynamic widgets = Dynamic::array();
    for (const String& key : ui.getAssetKeys()) {
        Ref<VxSprite> widget = ui.getAsset(key, false);
        if (!widget) continue;
        Dynamic w = Dynamic::object();
        w["id"] = key;
        w["type"] = VxClass::of(*widget).name();
        w["x"] = widget->x;
        w["y"] = widget->y;
        w["width"] = widget->get_width();
        w["height"] = widget->get_height();
        w["visible"] = widget->visible;
        w["params"] = paramsOf(widget.get());
        widgets.push_back(std::move(w));
    }
    Dynamic out = Dynamic::object();
    out["failed"] = ui.failed;
    out["failed_by"] = ui.failed_by;
    out["widgets"] = std::move(widgets);
    return out;
}

void registerFolder(const String& folder) {
    if (!fs::is_directory(folder)) throw platform::Error("no folder " + folder);
    String error;
    Ref<platform::AssetLibrary> library = platform::AssetLibrary::create("default", folder, error);
    if (!library) throw platform::Error(error);
    // The default skin first: a file of the folder under the same id replaces it.
    VxAssets::registerEngineAssets(*library);
    VxUIAssets::registerAssets(*library);
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (!entry.is_regular_file()) continue;
        const String id = fs::relative(entry.path(), folder).generic_string();
        library->addFile(id, assetType(entry.path()), id);
    }
    platform::Assets::registerLibrary("default", library);
}

int probe(const String& folder, const String& document, Int width, Int height) {
    platform::Clock::useManual(0);
    platform::Application::Config config;
    config.headless = true;
    config.frameRate = 120;
    config.window.width = width;
    config.window.height = height;
    platform::Application app(config);
    // Takes the game off the stage and the engine down also when the document fails.
    struct Engine {
        platform::Application& app;
        Ref<VxGame> game;
        explicit Engine(platform::Application& a) : app(a) { VxG::initStatics(); }
        ~Engine() {
            if (game) app.stage().removeChild(game.get());
            game = nullptr;
            VxUIDocumentCache::clear();
            VxG::destroyStatics();
            platform::Assets::reset();
        }
    } engine(app);
    U::init();
    registerFolder(folder);
    engine.game = makeRef<VxGame>(width, height, nullptr, 1.0, 120, 120, true);
    app.stage().addChild(engine.game);
    app.runFrames(1);

    Dynamic out;
    {
        XmlNode data = VxUIDocumentCache::copy(document);
        if (!data) throw platform::Error("no layout document \"" + document + "\" in " + folder);
        Ref<VxUI> ui = VxUI::create(data);
        out = describe(*ui);
        ui->destroy();
    }
    std::cout << out.dump(2) << "\n";
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::cerr << "usage: layout_probe FOLDER DOCUMENT WIDTH HEIGHT\n";
        return 2;
    }
    const std::optional<Int> width = platform::num::parseInt(argv[3]);
    const std::optional<Int> height = platform::num::parseInt(argv[4]);
    if (!width || !height || *width <= 0 || *height <= 0 || *width > 16384 || *height > 16384) {
        std::cerr << "layout_probe: WIDTH and HEIGHT must be whole numbers from 1 to 16384\n";
        return 2;
    }
    try {
        return probe(argv[1], argv[2], *width, *height);
    } catch (const std::exception& e) {
        std::cerr << e.what() << "\n";
        return 1;
    }
}
