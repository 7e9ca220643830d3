#pragma once

#include <cstdint>
#include <limits>
#include <string>

#include "platform/core/Error.h"
#include "platform/core/Types.h"

namespace platform {

class EventDispatcher;

// A platform event: its type name and the dispatcher it is delivered by.
class Event {
public:
    static constexpr const char* ENTER_FRAME = "enterFrame";
    static constexpr const char* ACTIVATE = "activate";
    static constexpr const char* DEACTIVATE = "deactivate";
    static constexpr const char* RESIZE = "resize";
    static constexpr const char* ADDED_TO_STAGE = "addedToStage";
    static constexpr const char* REMOVED_FROM_STAGE = "removedFromStage";
    static constexpr const char* ADDED = "added";
    static constexpr const char* REMOVED = "removed";
    static constexpr const char* CHANGE = "change";
    static constexpr const char* COMPLETE = "complete";
    static constexpr const char* EXIT = "exit";
    static constexpr const char* SOUND_COMPLETE = "soundComplete";
    static constexpr const char* MOUSE_LEAVE = "mouseLeave";

    explicit Event(std::string type) : type(std::move(type)) {}
    virtual ~Event() = default;

    std::string type;
    EventDispatcher* target = nullptr;
    EventDispatcher* currentTarget = nullptr;
    bool stopped = false;
    bool propagationStopped = false;

    // Listeners after the current one are not called.
    void stopImmediatePropagation() { stopped = true; }
    // Events go to one dispatcher here (nothing bubbles), so this only marks the event.
    void stopPropagation() { propagationStopped = true; }
};

// Key codes are the platform's own codes (letters as upper-case ASCII, digits as ASCII,
// the usual values for arrows, function keys and the numpad).
class KeyboardEvent : public Event {
public:
    static constexpr const char* KEY_DOWN = "keyDown";
    static constexpr const char* KEY_UP = "keyUp";

    using Event::Event;
    uint32_t keyCode = 0;
    uint32_t charCode = 0;
    Int keyLocation = 0;  // 0 standard, 1 left, 2 right, 3 numpad
    bool ctrlKey = false;
    bool altKey = false;
    bool shiftKey = false;
    bool repeat = false;
    // When the key went down or up, on the platform clock (ms with fractions): the event's
    // own time, not the time it is handled. NaN when the sender did not say.
    double timestamp = std::numeric_limits<double>::quiet_NaN();
};

class MouseEvent : public Event {
public:
    static constexpr const char* MOUSE_MOVE = "mouseMove";
    static constexpr const char* MOUSE_DOWN = "mouseDown";
    static constexpr const char* MOUSE_UP = "mouseUp";
    static constexpr const char* CLICK = "click";
    static constexpr const char* RIGHT_MOUSE_DOWN = "rightMouseDown";
    static constexpr const char* RIGHT_MOUSE_UP = "rightMouseUp";
    static constexpr const char* RIGHT_CLICK = "rightClick";
    static constexpr const char* MIDDLE_MOUSE_DOWN = "middleMouseDown";
    static constexpr const char* MIDDLE_MOUSE_UP = "middleMouseUp";
    static constexpr const char* MIDDLE_CLICK = "middleClick";
    static constexpr const char* MOUSE_WHEEL = "mouseWheel";

    using Event::Event;
    Float stageX = 0;
    Float stageY = 0;
    Float localX = 0;
    Float localY = 0;
    bool buttonDown = false;
    Int delta = 0;
    bool ctrlKey = false;
    bool altKey = false;
    bool shiftKey = false;
};

// One finger on a touch screen. touchPointID is small and unique among the fingers down:
// the smallest free number from 0, freed when the finger lifts.
class TouchEvent : public Event {
public:
    static constexpr const char* TOUCH_BEGIN = "touchBegin";
    static constexpr const char* TOUCH_MOVE = "touchMove";
    static constexpr const char* TOUCH_END = "touchEnd";

    using Event::Event;
    Int touchPointID = 0;
    Float stageX = 0;
    Float stageY = 0;
};

// Typed text (one UTF-8 sequence per event).
class TextEvent : public Event {
public:
    static constexpr const char* TEXT_INPUT = "textInput";
    using Event::Event;
    std::string text;
};

class FocusEvent : public Event {
public:
    static constexpr const char* FOCUS_IN = "focusIn";
    static constexpr const char* FOCUS_OUT = "focusOut";
    using Event::Event;
};

// An error that no code caught while a frame or an input event ran, dispatched on the stage
// when it has listeners (otherwise the error goes on to the process entry).
class UncaughtErrorEvent : public Event {
public:
    static constexpr const char* UNCAUGHT_ERROR = "uncaughtError";

    explicit UncaughtErrorEvent(Error error_) : Event(UNCAUGHT_ERROR), error(std::move(error_)) {}
    // Its text, throw site, the boundaries it passed and the native frames.
    Error error;
};

}  // namespace platform
