#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "UITestSupport.h"
#include "platform/assets/AssetLibrary.h"
#include "platform/assets/Assets.h"
#include "support/TempDir.h"
#include "vexel/VxG.h"
#include "vexel/VxState.h"
#include "vexel/addons/ui/VxUI9SliceSprite.h"
#include "vexel/addons/ui/VxUIAssets.h"
#include "vexel/addons/ui/VxUIValue.h"
#include "vexel/addons/ui/interfaces/IVxUIState.h"
#include "vexel/input/InputTestEngine.h"
#include "vexel/system/VxAssets.h"

namespace vexel::test {

// One widget event as a UI state received it.
struct ReceivedEvent {
    std::string name;
    IVxUIWidget* sender = nullptr;
    bool dataIsNull = true;
    std::vector<VxUIValue> params;
    bool hasParams = false;
};

// A state that receives widget events and keeps them.
class RecordingUIState : public VxState, public IVxUIState {
public:
    std::vector<ReceivedEvent> events;

    void getEvent(std::string_view name, IVxUIWidget* sender, const VxUIValue& data,
                  const VxUIParams* params) override {
        ReceivedEvent e{String(name), sender, data.isNull(), {}, params != nullptr};
        if (params) e.params = *params;
        events.push_back(std::move(e));
    }
    VxUIValue getRequest(std::string_view, IVxUIWidget*, const VxUIValue&, const VxUIParams*) override {
        return {};
    }
    void forceFocus(Bool, IVxUIWidget*) override {}
    VxUITooltipManager* get_tooltips() override { return nullptr; }
    VxUICursor* get_cursor() override { return nullptr; }
    const std::shared_ptr<IFireTongue>& get_tongue() override { return _tongue; }

    // The names received since the last call, separated by spaces.
    std::string takeNames() {
        std::string all;
        for (const ReceivedEvent& e : events) all += (all.empty() ? "" : " ") + e.name;
        events.clear();
        return all;
    }

private:
    std::shared_ptr<IFireTongue> _tongue;
};

// The engine's and the widget library's images in the "default" library.
inline Ref<platform::AssetLibrary> registerWidgetAssets(const TempDir& dir) {
    platform::Assets::reset();
    String error;
    Ref<platform::AssetLibrary> library = platform::AssetLibrary::create("default", dir.str(), error);
    platform::Assets::registerLibrary("default", library);
    VxAssets::registerEngineAssets(*library);
    VxUIAssets::registerAssets(*library);
    return library;
}

// The nine-slice caches hold nothing of the asset id.
inline bool cachesHoldNothingOf(const String& assetId) {
    if (VxUI9SliceSprite::sectionCache)
        for (const auto& [key, section] : *VxUI9SliceSprite::sectionCache)
            if (key.rfind(assetId + "_", 0) == 0) return false;
    if (VxUI9SliceSprite::cacheCounter)
        for (const auto& [key, record] : *VxUI9SliceSprite::cacheCounter)
            if (key.rfind(assetId + "_", 0) == 0) return false;
    return true;
}

// A started engine whose state is a RecordingUIState, driven by SDL events, with the
// engine's and the widget library's images.
struct WidgetEngine : InputTestEngine {
    TempDir dir;
    Ref<platform::AssetLibrary> library;

    WidgetEngine() : InputTestEngine(vxStateClass<RecordingUIState>()) {
        library = registerWidgetAssets(dir);
    }
    ~WidgetEngine() { platform::Assets::reset(); }

    RecordingUIState& state() { return *dynamic_cast<RecordingUIState*>(VxG::get_state()); }
    void left(bool down) { button(SDL_BUTTON_LEFT, down); }
    // Moves to (x, y) and presses there, a step after each; the release (which clicks at
    // once) is left without a step.
    void click(int x, int y) {
        moveMouse(x, y);
        step();
        left(true);
        step();
        left(false);
    }
};

}  // namespace vexel::test
