#pragma once

#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/RefCounted.h"
#include "platform/core/Types.h"

namespace game {

using platform::Bool;
using platform::Float;
using platform::Int;
using platform::Ref;
using platform::String;

class Controls;

// [SECTION] Option and category

// One row of the legacy option list: its label (display), its help text, and whether the
// left and right keys step its value. Two-phase: a constructor cannot reach the subclass's
// updateDisplay, so init computes the label; makeOption does both. Every option changes
// the save record in memory only; the list flushes it.
class Option : public platform::RefCounted {
public:
    Option() = default;
    ~Option() override;
    Option(const Option&) = delete;
    Option& operator=(const Option&) = delete;

    // display = updateDisplay().
    virtual void init();

    // The base operations throw Error("stub!"); the concrete classes override what they use.
    virtual String getValue();
    // The accept key on the row; true when the row label must be rebuilt from getDisplay.
    virtual Bool press();
    virtual String updateDisplay();
    // One step down (up); true when something changed.
    virtual Bool left();
    virtual Bool right();

    const String& getDisplay() const { return display; }
    Bool getAccept() const { return acceptValues; }
    const String& getDescription() const { return description; }

protected:
    String description;
    String display;
    Bool acceptValues = false;
};

// Constructs an option and computes its label.
template <class T, class... Args>
Ref<T> makeOption(Args&&... args) {
    Ref<T> o = platform::makeRef<T>(std::forward<Args>(args)...);
    o->init();
    return o;
}

// A named list of options, in row order.
class OptionCategory : public platform::RefCounted {
public:
    explicit OptionCategory(String name = "New Category", std::vector<Ref<Option>> options = {})
        : _options(std::move(options)), _name(std::move(name)) {}

    const String& getName() const { return _name; }
    std::vector<Ref<Option>>& getOptions() { return _options; }
    void addOption(Ref<Option> option) { _options.push_back(std::move(option)); }
    // Removes the first occurrence.
    void removeOption(const Option* option);

private:
    std::vector<Ref<Option>> _options;
    String _name;
};

// [SECTION] Toggles

// A flag of the save record that press flips (a missing flag counts as false); the label
// is the prefix and "on" or "off" unless a subclass words it otherwise.
class ToggleOption : public Option {
public:
    ToggleOption(std::string_view field, String prefix, String desc);

    Bool press() override;
    String updateDisplay() override;

    const String& field() const { return _field; }

protected:
    // The flag as it is now.
    virtual Bool value() const;
    virtual void store(Bool on);
    // The label for the flag's state.
    virtual String label(Bool on) const;
    // Runs after the flip, before the relabel.
    virtual void flipped(Bool) {}

private:
    String _field;
    String _prefix;
};

class SpectatorMode : public ToggleOption {
public:
    explicit SpectatorMode(String desc);

protected:
    void flipped(Bool on) override;
};

class MiddleScroll : public ToggleOption {
public:
    explicit MiddleScroll(String desc);
};

class Vfx : public ToggleOption {
public:
    explicit Vfx(String desc);
};

class DownscrollOption : public ToggleOption {
public:
    explicit DownscrollOption(String desc);

protected:
    String label(Bool on) const override;
};

class GhostTapOption : public ToggleOption {
public:
    explicit GhostTapOption(String desc);

protected:
    String label(Bool on) const override;
};

class ResetButtonOption : public ToggleOption {
public:
    explicit ResetButtonOption(String desc);
};

class DistractionsAndEffectsOption : public ToggleOption {
public:
    explicit DistractionsAndEffectsOption(String desc);
};

// Also puts the frame counter back to white (the rainbow is the screens' own per frame).
class RainbowFPSOption : public ToggleOption {
public:
    explicit RainbowFPSOption(String desc);

protected:
    void flipped(Bool on) override;
};

class AccuracyOption : public ToggleOption {
public:
    explicit AccuracyOption(String desc);
};

class NPSDisplayOption : public ToggleOption {
public:
    explicit NPSDisplayOption(String desc);
};

class NoteSplashOption : public ToggleOption {
public:
    explicit NoteSplashOption(String desc);
};

class SongPositionOption : public ToggleOption {
public:
    explicit SongPositionOption(String desc);
};

class LegacyDeathScreen : public ToggleOption {
public:
    explicit LegacyDeathScreen(String desc);
};

// Also shows or hides the frame counter.
class FPSOption : public ToggleOption {
public:
    explicit FPSOption(String desc);

protected:
    void flipped(Bool on) override;
};

class FlashingLightsOption : public ToggleOption {
public:
    explicit FlashingLightsOption(String desc);
};

// Flips Main::watermarks and writes it to "watermark"; the label reads Main::watermarks.
class WatermarkOption : public ToggleOption {
public:
    explicit WatermarkOption(String desc);

protected:
    Bool value() const override;
    void store(Bool on) override;
};

// [SECTION] Other rows

// "accuracyMod": 1 becomes 0, anything else (missing included) becomes 1.
class AccuracyDOption : public Option {
public:
    explicit AccuracyDOption(String desc);

    Bool press() override;
    String updateDisplay() override;
};

// Opens the legacy key-binding sub-state on the current legacy list.
class DFJKOption : public Option {
public:
    explicit DFJKOption(Controls* controls);

    // Player 1's controls; kept, not read.
    Controls* controls = nullptr;

    Bool press() override;
    String updateDisplay() override;
};

// Starts the tutorial song in offset-testing mode.
class OffsetMenu : public Option {
public:
    explicit OffsetMenu(String desc);

    // False, also when the chart cannot be read (a trace line, and nothing is started).
    Bool press() override;
    String updateDisplay() override;
};

// [SECTION] Value options

// Conductor::safeFrames in 1..20, stored in "frames".
class Judgement : public Option {
public:
    explicit Judgement(String desc);

    String getValue() override;
    Bool press() override;
    String updateDisplay() override;
    Bool left() override;
    Bool right() override;
};

// "fpsCap": 60..290 in steps of 10, with the display's refresh rate below 60.
class FPSCapOption : public Option {
public:
    explicit FPSCapOption(String desc);

    String getValue() override;
    Bool press() override;
    String updateDisplay() override;
    Bool left() override;
    Bool right() override;

    // The display's refresh rate in whole hertz; an unknown rate counts as 60.
    static Int refreshRate();
    // Sets the engine's update and draw rates (raising: updates first) and the stage's.
    static void applyCap(Int cap);
};

// "scrollSpeed": 1..10 in steps of 0.1.
class ScrollSpeedOption : public Option {
public:
    explicit ScrollSpeedOption(String desc);

    String getValue() override;
    Bool press() override;
    String updateDisplay() override;
    Bool left() override;
    Bool right() override;

private:
    Bool step(Float by);
};

}  // namespace game
