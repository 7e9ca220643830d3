// Layout documents of the widget library, loaded against an in-memory asset folder. The
// input is split at NUL bytes into documents "d0" to "d7" (assets/xml/dN.xml), which may
// include and inject one another; each is loaded into a container with variables set, put
// through a mode change and a frame, and destroyed. A document loads or raises an Error.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "fuzz/support/Harness.h"
#include "platform/core/Error.h"
#include "vexel/addons/ui/VxUI.h"
#include "vexel/addons/ui/VxUIDocumentCache.h"
#include "vexel/addons/ui/interfaces/IEventGetter.h"
#include "vexel/addons/ui/interfaces/IFireTongue.h"

using namespace vexel;

namespace {

struct Receiver : IEventGetter {
    void getEvent(std::string_view, IVxUIWidget*, const VxUIValue&, const VxUIParams*) override {}
    VxUIValue getRequest(std::string_view, IVxUIWidget*, const VxUIValue&, const VxUIParams*) override {
        return VxUIValue();
    }
};

struct Tongue : IFireTongue {
    String get(const String& flag, const String& context, Bool) override { return context + ":" + flag; }
    String getFont(const String& font) override { return font; }
    Int getFontSize(const String&, Int size) override { return size; }
    String get_locale() override { return "en-US"; }
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::startGame();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> docs = fuzz::parts(data, size);
    if (docs.size() > 8) docs.resize(8);
    std::vector<std::pair<std::string, std::string>> files;
    for (size_t i = 0; i < docs.size(); ++i)
        files.emplace_back("assets/xml/d" + std::to_string(i) + ".xml", docs[i]);
    VxUIDocumentCache::clear();
    fuzz::textLibrary(files);
    VxUI::Variables variables;
    variables.set("v", "1");
    variables.set("screen", "wide");
    Receiver receiver;
    auto tongue = std::make_shared<Tongue>();
    for (size_t i = 0; i < docs.size(); ++i) {
        try {
            XmlNode document = VxUIDocumentCache::copy("d" + std::to_string(i));
            if (!document) continue;
            Ref<VxUI> ui = VxUI::create(document, &receiver, nullptr, tongue, "", &variables);
            ui->setMode("mode1");
            ui->showThing("*", true);
            ui->update(0.01);
            ui->destroy();
        } catch (const platform::Error&) {
        }
    }
    VxUIDocumentCache::clear();
    platform::Assets::reset();
    return 0;
}
