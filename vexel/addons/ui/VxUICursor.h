#pragma once

#include <functional>
#include <vector>

#include "vexel/addons/ui/Anchor.h"
#include "vexel/addons/ui/GamepadAutoConnectPreference.h"
#include "vexel/addons/ui/SortMethod.h"
#include "vexel/addons/ui/VxBaseMultiInput.h"
#include "vexel/addons/ui/VxUISprite.h"

namespace vexel {

class IVxUIWidget;
class VxCamera;
class VxGamepad;
class VxPoint;
class VxUI;
class VxUIMouse;

// An array of widgets shared by reference: a widget list and the cursor's current array may
// be the same one.
class WidgetArray : public RefCounted {
public:
    std::vector<Ref<VxSprite>> items;
};

// One list the cursor walks: its widgets and the integer bounding box of the widgets it was
// made from (an empty or unpositioned list has the box 0, 0, 0, 0).
class WidgetList : public RefCounted {
    VX_PROPERTIES_ROOT(WidgetList)

public:
    Int x = 0;
    Int y = 0;
    Int width = 0;
    Int height = 0;
    Ref<WidgetArray> widgets = makeRef<WidgetArray>();
};

// The keyboard and gamepad widget cursor of a UI screen: a finger sprite that marks one
// widget of its ordered widget lists, moves between them with its key sets and "clicks" the
// marked widget with real mouse events on the stage. It reports "cursor_jump",
// "cursor_down" and "cursor_click" with the widget to its callback. The widgets belong to
// the screen; the cursor only refers to them.
class VxUICursor : public VxUISprite {
    VX_CLASS_NAME(VxUICursor, "vexel.addons.ui.VxUICursor");
    VX_PROPERTIES(VxUICursor)

public:
    using Callback = std::function<void(const String& code, IVxUIWidget* target)>;
    using Inputs = std::vector<Ref<VxBaseMultiInput>>;

    static constexpr Int INPUT_NONE = 0x0;
    static constexpr Int INPUT_KEYS = 0x1;
    static constexpr Int INPUT_GAMEPAD = 0x10;

    static constexpr Int KEYS_TAB = 0x1;
    static constexpr Int KEYS_WASD = 0x10;
    static constexpr Int KEYS_ARROWS = 0x100;
    static constexpr Int KEYS_NUMPAD = 0x1000;
    static constexpr Int GAMEPAD_DPAD = 0x10000;
    static constexpr Int GAMEPAD_LEFT_STICK = 0x100000;
    static constexpr Int GAMEPAD_RIGHT_STICK = 0x1000000;
    static constexpr Int GAMEPAD_SHOULDER_BUTTONS = 0x10000000;

    // Without a graphic the finger fits the game's height. When VxG.mouse is a plain mouse,
    // a UI mouse replaces it (taking over its drawn cursor and settings).
    explicit VxUICursor(Callback callback, Int inputMethod = INPUT_KEYS, Int defaultKeys = KEYS_TAB,
                        const VxGraphicAsset& graphic = nullptr);
    ~VxUICursor() override;

    // [SECTION] Fields
    Callback callback;
    // Moves past the end of a list wrap round.
    Bool wrap = true;
    // The next move or click press is swallowed (and the flag cleared).
    Bool ignoreNextInput = false;
    GamepadAutoConnectPreference gamepadAutoConnect = GamepadAutoConnectPreference::FirstActive();
    Inputs keysUp, keysDown, keysLeft, keysRight, keysClick;
    // How the finger sits against the widget: its right edge 2 pixels left of the widget,
    // the vertical centres matched.
    Ref<Anchor> anchor;
    // Emulate the stage's mouse events at the marked widget.
    Bool dispatchEvents = true;
    // Kept for the owner; the cursor does not read it.
    Int inputMethod = INPUT_NONE;

private:
    // The mouse the cursor drives (null when VxG.mouse was neither a plain nor a UI mouse).
    Ref<VxUIMouse> _newMouse;

public:
    Float lastMouseX = 0;
    Float lastMouseY = 0;

    // [SECTION] Widget lists
    void addWidgetsFromUI(VxUI& ui);
    void addWidgetList(const std::vector<Ref<VxSprite>>& list);
    // A cursor-pointable widget joins the current array (a check box whole); a plain widget
    // group gives its widget members, recursively; anything else is ignored. The array is
    // sorted again after every addition.
    void addWidget(VxSprite* widget);
    Bool removeWidget(VxSprite* widget, WidgetArray* list = nullptr);
    void clearWidgets();
    void sortWidgets(SortMethod method, WidgetArray* list = nullptr);
    const std::vector<Ref<WidgetList>>& get_lists() const { return _lists; }
    // The current array (null after destroy).
    WidgetArray* get_widgets() const { return _widgets.get(); }

    // [SECTION] Selection
    IVxUIWidget* getCurrentWidget() const;
    VxSprite* getCurrentSprite() const;
    Int get_location() const { return location; }
    Int get_listIndex() const { return listIndex; }
    // Past the last index selects the last; a negative value hides the cursor.
    Int set_location(Int value);
    Int set_listIndex(Int value);
    Bool jumpTo(VxSprite* widget);
    Bool jumpToXY(Float x, Float y);
    void findVisibleLocation(Int index, Bool forward = true, Bool wrap = true);

    // [SECTION] Key sets and gamepad
    void setDefaultKeys(Int code);
    VxGamepad* getGamepad(Bool exhaustive = true) const;
    VxGamepad* get_gamepad() const { return _gamepad.get(); }
    // Rebuilds the key sets on the pad (inputs added by hand go).
    VxGamepad* set_gamepad(VxGamepad* gamepad);

    // [SECTION] Sprite
    void update(Float elapsed) override;
    void destroy() override;
    Bool set_visible(Bool value) override;

    // [SECTION] Comparators (-1, 0 or 1)
    static Int _sortXYVisible(VxSprite* a, VxSprite* b);
    static Int _sortIDVisible(VxSprite* a, VxSprite* b);
    static Int _sortXYWidgetList(const WidgetList* a, const WidgetList* b);

    // [SECTION] Internals, open to tests and subclasses
    void _updateCursor();
    void _flipAnchor(const String& side, VxObject& target);
    void _checkKeys();
    void doInput(Int dx, Int dy, Int recursion = 0);
    // Index of the nearest item in the vertical direction from the item at `current`; -1
    // when none lies there or there is no item at `current`.
    Int findNextY(Int direction, Int current, const WidgetArray* widgets,
                  const std::vector<Ref<WidgetList>>* lists) const;
    // The farthest item on the other side; `current` when none (or no item at `current`).
    Int wrapY(Int direction, Int current, const WidgetArray* widgets,
              const std::vector<Ref<WidgetList>>* lists) const;
    static Int _wrapX(Int dx, Int current, Int size);
    void _addToKeys(Inputs& list, const Ref<VxBaseMultiInput>& input);
    void _newKeys();
    void _clearKeys();
    void doPress(VxPoint* point = nullptr);
    void _doMouseMove(VxPoint* point = nullptr);
    void doRelease(VxPoint* point = nullptr);
    // The widget's centre on the stage through the camera (VxG.camera when null); a pooled
    // point the caller puts back, or null without a current widget.
    Ref<VxPoint> _getWidgetPoint(VxCamera* camera = nullptr) const;
    Bool _clickKeysPressed();
    Bool _clickKeysJustPressed();

    Bool get_clickPressed() const { return _clickPressed; }
    Float get_clickTime() const { return _clickTime; }
    Int get_defaultCode() const { return _defaultCode; }

private:
    Int location = -1;
    Int listIndex = 0;
    Ref<VxGamepad> _gamepad;
    std::vector<Ref<WidgetList>> _lists;
    Ref<WidgetArray> _widgets;
    Bool _clickPressed = false;
    Int _defaultCode = 0;
    Ref<Anchor> _rightAnchor, _topAnchor, _leftAnchor, _bottomAnchor;
    Float _clickTime = 0;

    Int widgetCount() const { return _widgets ? static_cast<Int>(_widgets->items.size()) : 0; }
    VxSprite* widgetAt(Int index) const;
    // Appends what addWidget adds, without sorting.
    void collect(VxSprite* widget, WidgetArray& into);
    void sortArray(WidgetArray& array, SortMethod method) const;
    void sortLists();
    void dispatchMouse(const char* type, Float x, Float y);
    void report(const String& code, VxSprite* widget);
};

}  // namespace vexel
