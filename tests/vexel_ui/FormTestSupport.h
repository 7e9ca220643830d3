#pragma once

#include <SDL2/SDL_events.h>

#include <cstring>
#include <string>
#include <vector>

#include "WidgetTestSupport.h"
#include "platform/text/Utf8.h"
#include "vexel/addons/ui/VxUIValue.h"

namespace vexel::test {

// One widget event with its data and params.
struct FormEvent {
    std::string name;
    IVxUIWidget* sender = nullptr;
    VxUIValue data;
    std::optional<VxUIParams> params;
};

// A UI state that keeps every event with its data, and the focus requests.
class FormState : public VxState, public IVxUIState {
public:
    std::vector<FormEvent> events;
    std::vector<std::pair<Bool, IVxUIWidget*>> focus;

    void getEvent(std::string_view name, IVxUIWidget* sender, const VxUIValue& data,
                  const VxUIParams* params) override {
        FormEvent e{String(name), sender, data, std::nullopt};
        if (params) e.params = *params;
        events.push_back(std::move(e));
    }
    VxUIValue getRequest(std::string_view, IVxUIWidget*, const VxUIValue&, const VxUIParams*) override {
        return {};
    }
    void forceFocus(Bool on, IVxUIWidget* widget) override { focus.emplace_back(on, widget); }
    VxUITooltipManager* get_tooltips() override { return nullptr; }
    VxUICursor* get_cursor() override { return nullptr; }
    const std::shared_ptr<IFireTongue>& get_tongue() override { return _tongue; }

    // The events of one name.
    std::vector<FormEvent> named(std::string_view name) const {
        std::vector<FormEvent> out;
        for (const FormEvent& e : events)
            if (e.name == name) out.push_back(e);
        return out;
    }
    // The names since the last call, separated by spaces.
    std::string takeNames() {
        std::string all;
        for (const FormEvent& e : events) all += (all.empty() ? "" : " ") + e.name;
        events.clear();
        return all;
    }

private:
    std::shared_ptr<IFireTongue> _tongue;
};

// A started engine on a FormState with the widget images, driven by SDL events.
struct FormEngine : InputTestEngine {
    TempDir dir;
    Ref<platform::AssetLibrary> library;

    FormEngine() : InputTestEngine(vxStateClass<FormState>()) { library = registerWidgetAssets(dir); }
    ~FormEngine() { platform::Assets::reset(); }

    FormState& state() { return *dynamic_cast<FormState*>(VxG::get_state()); }
    void left(bool down) { button(SDL_BUTTON_LEFT, down); }
    // Moves there, a step, press, a step, release, a step.
    void click(int x, int y) {
        moveMouse(x, y);
        step();
        left(true);
        step();
        left(false);
        step();
    }
    void textInput(const char* utf8) {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        std::strncpy(e.text.text, utf8, sizeof(e.text.text) - 1);
        sdl(e);
    }
    // A key press as SDL sends it: the key-down, then (for a printable key) the text.
    void press(SDL_Scancode code, const char* text = nullptr, Uint16 mod = KMOD_NONE) {
        key(code, true, mod);
        if (text) textInput(text);
        key(code, false, mod);
    }
    // Letters and digits typed as key-down plus text pairs; anything else as text only.
    void type(const std::string& utf8) {
        std::vector<char32_t> cps;
        platform::utf8::decode(utf8, cps);
        for (char32_t c : cps) {
            String one;
            platform::utf8::append(one, c);
            SDL_Scancode code = SDL_SCANCODE_UNKNOWN;
            if (c >= 'a' && c <= 'z')
                code = SDL_Scancode(SDL_SCANCODE_A + (c - 'a'));
            else if (c >= '1' && c <= '9')
                code = SDL_Scancode(SDL_SCANCODE_1 + (c - '1'));
            else if (c == '0')
                code = SDL_SCANCODE_0;
            else if (c == '.')
                code = SDL_SCANCODE_PERIOD;
            else if (c == '-')
                code = SDL_SCANCODE_MINUS;
            else if (c == ' ')
                code = SDL_SCANCODE_SPACE;
            if (code != SDL_SCANCODE_UNKNOWN) key(code, true);
            textInput(one.c_str());
            if (code != SDL_SCANCODE_UNKNOWN) key(code, false);
        }
    }
};

}  // namespace vexel::test
