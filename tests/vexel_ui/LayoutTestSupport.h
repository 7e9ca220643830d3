/*
 * Runs layout documents on a started engine and records what their widgets report. A test builds a
 * container from a fixture document with a receiver of its own, advances frames, then compares the
 * recorded names, data and parameters with what it expects. The asset registry and the document
 * cache are static state that outlives a test, so the test class empties both before and after.
 */
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "TestPaths.h"
#include "UITestSupport.h"
#include "platform/assets/AssetLibrary.h"
#include "platform/assets/AssetType.h"
#include "platform/assets/Assets.h"
#include "support/VxTestEngine.h"
#include "vexel/VxG.h"
#include "vexel/addons/ui/VxUI.h"
#include "vexel/addons/ui/VxUIDocumentCache.h"
#include "vexel/addons/ui/VxUIRegion.h"
#include "vexel/addons/ui/interfaces/IEventGetter.h"

namespace vexel::test {

// One event or request as a receiver saw it.
struct SeenEvent {
    String name;
    IVxUIWidget* sender = nullptr;
    VxUIValue data;
    // Tells a call with a null params pointer from one that passed empty parameters; params looks
    // the same in both cases.
    bool hadParams = false;
    VxUIParams params;
};

// A receiver that records everything and answers requests through `answer`.
struct RecordingReceiver : IEventGetter {
    std::vector<SeenEvent> events;
    std::vector<SeenEvent> requests;
    // May stay unset: requests are then still recorded and answered with a default VxUIValue.
    std::function<VxUIValue(const SeenEvent&)> answer;

    static SeenEvent seen(std::string_view name, IVxUIWidget* sender, const VxUIValue& data,
                          const VxUIParams* params) {
        SeenEvent e{String(name), sender, data, params != nullptr, {}};
        // Copied by value, so the record does not depend on the caller's pointer once the call
        // returns.
        if (params) e.params = *params;
        return e;
    }
    void getEvent(std::string_view name, IVxUIWidget* sender, const VxUIValue& data,
                  const VxUIParams* params) override {
        events.push_back(seen(name, sender, data, params));
    }
    VxUIValue getRequest(std::string_view name, IVxUIWidget* sender, const VxUIValue& data,
                         const VxUIParams* params) override {
        // Recorded before answer runs, so the callback already finds this request in requests.
        requests.push_back(seen(name, sender, data, params));
        return answer ? answer(requests.back()) : VxUIValue();
    }
    std::vector<String> eventNames() const {
        std::vector<String> out;
        for (const SeenEvent& e : events) out.push_back(e.name);
        return out;
    }
    std::vector<String> requestNames() const {
        std::vector<String> out;
        for (const SeenEvent& e : requests) out.push_back(e.name);
        return out;
    }
};

// A localisation provider with a fixed locale; texts come back marked.
struct TestTongue : IFireTongue {
    String locale = "en-US";
    // Shows both arguments: context "ui" with flag "$OK" gives "[ui:$OK]".
    String get(const String& flag, const String& context, Bool) override {
        return "[" + context + ":" + flag + "]";
    }
    String getFont(const String& font) override { return font + "-loc"; }
    Int getFontSize(const String&, Int size) override { return size + 1; }
    String get_locale() override { return locale; }
};

// The folder of layout fixtures beside the tests.
inline std::filesystem::path layoutFixtures() {
    return std::filesystem::path(PELLOX_TEST_DIR) / "vexel_ui/layout";
}

// A started engine (1280 by 720, 120 updates a second) with a "default" library that lists
// every fixture document; tests may add documents of their own.
class LayoutTest : public ::testing::Test {
protected:
    VxTestEngine engine;
    Ref<platform::AssetLibrary> library;

    LayoutTest() {
        platform::Assets::reset();
        VxUIDocumentCache::clear();
        String error;
        library = platform::AssetLibrary::create("default", layoutFixtures().string(), error);
        // The fatal ASSERT macros cannot be used in a constructor, so a failure is thrown.
        if (!library) throw std::runtime_error(error);
        for (const auto& entry : std::filesystem::recursive_directory_iterator(layoutFixtures())) {
            if (!entry.is_regular_file()) continue;
            // Forward slashes on every platform keep the ids the same everywhere. The string also
            // serves as the file path, since the library is rooted at this same folder.
            const String rel = std::filesystem::relative(entry.path(), layoutFixtures()).generic_string();
            library->addFile(rel, platform::AssetType::TEXT, rel);
        }
        platform::Assets::registerLibrary("default", library);
        engine.start();
        step();
    }
    ~LayoutTest() override {
        // The destructor body runs before the members are destroyed, so engine and library still
        // exist here.
        VxUIDocumentCache::clear();
        platform::Assets::reset();
    }

    void step(int n = 1) {
        for (int i = 0; i < n; ++i) engine.frame(1000.0 / 120);
    }
    void addDocument(const String& id, const String& text) {
        // A failed ASSERT leaves this method only; the calling test goes on with the failure
        // recorded.
        ASSERT_TRUE(library->addBytes("assets/xml/" + id + ".xml", platform::AssetType::TEXT,
                                      std::vector<uint8_t>(text.begin(), text.end())));
    }
    // A root container of the receiver loaded with a copy of the fixture document.
    Ref<VxUI> loadFixture(const String& id, IEventGetter* receiver,
                          std::shared_ptr<IFireTongue> tongue = nullptr) {
        XmlNode document = VxUIDocumentCache::copy(id);
        // Non-fatal, because ASSERT macros need a function that returns void.
        EXPECT_TRUE(document) << id;
        return VxUI::create(document, receiver, nullptr, std::move(tongue));
    }
};

}  // namespace vexel::test
