#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "vexel/system/VxSound.h"
#include "vexel/text/VxText.h"

namespace vexel {

// Text that types itself out character by character, waits, and erases itself, with an
// optional blinking cursor, typing sounds and skip keys. A prefix is always shown in front.
// Line breaks are fixed where the full text wraps, so the partial text wraps the same way.
class VxTypeText : public VxText {
    VX_PROPERTIES(VxTypeText)
public:
    using Callback = std::function<void()>;

    VxTypeText(Float x, Float y, Int width, const String& text, Int size = 8, Bool embeddedFont = true);

    Float delay = 0.05;
    Float eraseDelay = 0.02;
    Bool showCursor = false;
    String cursorCharacter = "|";
    Float cursorBlinkSpeed = 0.5;
    String prefix;
    Bool autoErase = false;
    Float waitTime = 1.0;
    Bool paused = false;
    std::optional<std::vector<Ref<VxSound>>> sounds;
    Bool useDefaultSound = false;
    Bool finishSounds = false;
    std::vector<Int> skipKeys;
    Callback completeCallback;
    Callback eraseCallback;

    // The scratch text of each frame's composition.
    static String helperString;

    void start(std::optional<Float> delay = std::nullopt, Bool forceRestart = false, Bool autoErase = false,
               std::optional<std::vector<Int>> skipKeys = std::nullopt, Callback callback = nullptr);
    void erase(std::optional<Float> eraseDelay = std::nullopt, Bool forceRestart = false,
               std::optional<std::vector<Int>> skipKeys = std::nullopt, Callback callback = nullptr);
    void skip();
    void resetText(const String& text);
    void setTypingVariation(Float amount = 0.5, Bool on = true);
    void insertBreakLines();
    void loadDefaultSound();
    void onComplete();
    void onErased();

    void update(Float elapsed) override;
    VxText* applyMarkup(const String& input, const std::vector<Ref<VxTextFormatMarkerPair>>& rules) override;

    const String& get_finalText() const { return _finalText; }
    Int get_length() const { return _length; }
    Bool get_typing() const { return _typing; }
    Bool get_erasing() const { return _erasing; }
    Bool get_waiting() const { return _waiting; }
    Float get_timer() const { return _timer; }
    Float get_typeVarPercent() const { return _typeVarPercent; }
    const Ref<VxSound>& get_sound() const { return _sound; }

private:
    void setFinalText(const String& text);
    // Characters of the final text (code points).
    Int finalLength() const { return static_cast<Int>(_offsets.size()) - 1; }
    void stopStepSounds();
    void playStepSound();

    String _finalText;
    // Byte offset of each character of _finalText, and its length at the end.
    std::vector<size_t> _offsets{0};
    Float _timer = 0;
    Float _waitTimer = 0;
    Int _length = 0;
    Bool _typing = false;
    Bool _erasing = false;
    Bool _waiting = false;
    Float _cursorTimer = 0;
    Bool _typingVariation = false;
    Float _typeVarPercent = 0.5;
    Ref<VxSound> _sound;
};

}  // namespace vexel
