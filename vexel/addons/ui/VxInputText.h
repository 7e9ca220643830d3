#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Event.h"
#include "platform/core/Regex.h"
#include "platform/geom/Rectangle.h"
#include "vexel/addons/ui/VxUIValue.h"
#include "vexel/text/VxText.h"
#include "vexel/util/VxClass.h"
#include "vexel/util/VxEventSubscription.h"
#include "vexel/util/VxTimer.h"

namespace vexel {

// An editable one-line (or wrapped) text field: typed characters from the stage's key-down
// and text-input events, a blinking caret, an optional filled background and border, a
// character filter and case forcing, and a callback told of every edit with its action.
// A left press over the field gives it focus; a press anywhere else takes it away.
//
// The text is UTF-8 and is edited and indexed by code point. Character boundaries come
// from one layout per text change and serve caret placement, hit tests and scrolling.
class VxInputText : public VxText {
    VX_CLASS_NAME(VxInputText, "vexel.addons.ui.VxInputText");
    VX_PROPERTIES(VxInputText)
public:
    using Callback = std::function<void(const String& text, const String& action)>;
    using FocusCallback = std::function<void()>;

    static constexpr Int NO_FILTER = 0;
    static constexpr Int ONLY_ALPHA = 1;
    static constexpr Int ONLY_NUMERIC = 2;
    static constexpr Int ONLY_ALPHANUMERIC = 3;
    static constexpr Int CUSTOM_FILTER = 4;
    static constexpr Int ALL_CASES = 0;
    static constexpr Int UPPER_CASE = 1;
    static constexpr Int LOWER_CASE = 2;
    static inline const String BACKSPACE_ACTION = "backspace";
    static inline const String DELETE_ACTION = "delete";
    static inline const String ENTER_ACTION = "enter";
    static inline const String INPUT_ACTION = "input";

    explicit VxInputText(Float x = 0, Float y = 0, Int width = 150, std::optional<String> text = std::nullopt,
                         Int size = 8, uint32_t textColor = 0xFF000000u,
                         uint32_t backgroundColor = 0xFFFFFFFFu, Bool embeddedFont = true);
    ~VxInputText() override;

    // [SECTION] Fields
    Callback callback;
    Bool background = false;
    Int caretWidth = 1;
    std::optional<VxUIParams> params;
    FocusCallback focusGained;
    FocusCallback focusLost;
    Ref<VxSprite> backgroundSprite;
    Ref<VxSprite> caret;
    Ref<VxSprite> fieldBorderSprite;
    // Horizontal scroll of the text field before the last text change.
    Int lastScroll = 0;

    // [SECTION] Properties
    // Blinks the caret while the field has focus.
    const Ref<VxTimer>& get_caretTimer() const { return _caretTimer; }
    Bool get_hasFocus() const { return _hasFocus; }
    Bool set_hasFocus(Bool value);
    Int get_caretIndex() const { return _caretIndex; }
    // Places the caret; past length + 1 gives -1 (no position).
    Int set_caretIndex(Int value);
    Int get_forceCase() const { return _forceCase; }
    Int set_forceCase(Int value);
    Int get_maxLength() const { return _maxLength; }
    // Cuts a longer text to its first value characters (0 empties it).
    Int set_maxLength(Int value);
    Int get_lines() const { return _lines; }
    // 0 is ignored.
    Int set_lines(Int value);
    Int get_filterMode() const { return _filterMode; }
    // An unknown mode throws and keeps the previous one.
    Int set_filterMode(Int value);
    const std::shared_ptr<const platform::Regex>& get_customFilterPattern() const {
        return _customFilterPattern;
    }
    // Also switches to CUSTOM_FILTER; null filters nothing.
    std::shared_ptr<const platform::Regex> set_customFilterPattern(
        std::shared_ptr<const platform::Regex> value);
    Bool get_passwordMode() const;
    Bool set_passwordMode(Bool value);
    uint32_t get_fieldBorderColor() const { return _fieldBorderColor; }
    uint32_t set_fieldBorderColor(uint32_t value);
    Int get_fieldBorderThickness() const { return _fieldBorderThickness; }
    Int set_fieldBorderThickness(Int value);
    uint32_t get_backgroundColor() const { return _backgroundColor; }
    uint32_t set_backgroundColor(uint32_t value);
    uint32_t get_caretColor() const { return _caretColor; }
    uint32_t set_caretColor(uint32_t value);
    Int set_caretWidth(Int value);
    // Stores the list (an empty one for none) and appends {name: "value", value: the text}.
    const std::optional<VxUIParams>& set_params(std::optional<VxUIParams> value);

    // [SECTION] Editing
    // Tells the callback of an edit.
    virtual void onChange(const String& action);
    void onKeyDown(const platform::KeyboardEvent& event);
    // Each code point of the typed text goes in as a key press of that character would.
    void onTextInput(const platform::TextEvent& event);
    // Base with the insertion at code point index (the end when past it or negative).
    static String insertSubstring(const String& base, const String& insertion, Int index);
    // The character under the pointer.
    Int getCaretIndex();
    // A copy of boundary i (the last one past the end); none without boundaries or for i < 0.
    std::optional<platform::Rectangle> getCharBoundaries(Int charIndex) const;
    // The character at x (relative to the field); y is not used.
    Int getCharIndexAtPoint(Float x, Float y) const;
    void prepareCharBoundaries(Int count);
    // Scrolls a long single line so that the caret's character is in view.
    void onSetTextCheck();
    // Cased and filtered; throws for an unknown filter mode.
    String filter(const String& text) const;
    void toggleCaret();
    String getAlignStr() const;
    // The text in code points.
    Int textLength() const { return static_cast<Int>(_chars.size()); }

    // [SECTION] Overrides
    const String& set_text(const String& value) override;
    Int set_size(Int value) override;
    Float set_x(Float value) override;
    Float set_y(Float value) override;
    void calcFrame(Bool runOnCpp = false) override;
    void update(Float elapsed) override;
    void draw() override;
    // Releases listeners, the blink timer, the caret, background and border; a second
    // call does nothing more.
    void destroy() override;
    void drawSprite(VxSprite* sprite);

protected:
    // One character typed at the caret, through case, filter and length limit.
    void typeCodePoint(char32_t cp);

private:
    Ref<VxTimer> _caretTimer;
    Bool _hasFocus = false;
    Int _caretIndex = 0;
    Int _forceCase = ALL_CASES;
    Int _maxLength = 0;
    Int _lines = 1;
    Int _filterMode = NO_FILTER;
    std::shared_ptr<const platform::Regex> _customFilterPattern;
    uint32_t _fieldBorderColor = 0xFF000000u;
    Int _fieldBorderThickness = 1;
    uint32_t _backgroundColor = 0xFFFFFFFFu;
    uint32_t _caretColor = 0xFF000000u;

    // The text as code points, kept with `text`.
    std::vector<char32_t> _chars;
    mutable std::vector<char32_t> _filterScratch;
    String _edit;
    // One rectangle per character, in the text's own coordinates.
    std::vector<platform::Rectangle> _charBoundaries;
    Bool _hasBoundaries = false;
    std::vector<Float> _prefixScratch;
    String _scratch;
    Ref<VxPoint> _pointScratch;
    VxEventSubscription _keyDown;
    VxEventSubscription _textInput;
    // What the border, background and caret graphics were last made from.
    struct Made {
        Int w = -1, h = -1;
        uint32_t color = 0;
        bool operator==(const Made&) const = default;
    };
    Made _madeBorder, _madeBackground;
    String _caretKey;
    struct CaretShape {
        Int w = -1, h = -1;
        uint32_t color = 0;
        Int style = 0;
        Float borderSize = 0;
        uint32_t borderColor = 0;
        bool operator==(const CaretShape&) const = default;
    };
    CaretShape _caretShape;
    Bool _destroyed = false;

    void refreshCaretGraphic();
};

}  // namespace vexel
