#pragma once

#include <functional>
#include <optional>

#include "vexel/VxTypes.h"

namespace vexel {

// How a log entry is shown: prefix, colour (six hexadecimal digits, RRGGBB), size and
// style, a sound played with it and whether it opens the console.
class LogStyle {
public:
    // The built-in styles; nothing reads them before main.
    static const LogStyle NORMAL;
    static const LogStyle WARNING;
    static const LogStyle ERROR;
    static const LogStyle NOTICE;
    static const LogStyle CONSOLE;

    explicit LogStyle(String prefix = "", String color = "FFFFFF", Int size = 12, Bool bold = false,
                      Bool italic = false, Bool underlined = false,
                      std::optional<String> errorSound = std::nullopt, Bool openConsole = false,
                      std::function<void()> callbackFunction = nullptr);

    String prefix;
    String color;
    Int size = 12;
    Bool bold = false;
    Bool italic = false;
    Bool underlined = false;
    // Asset name of a sound played with the entry; none for silence.
    std::optional<String> errorSound;
    Bool openConsole = false;
    std::function<void()> callbackFunction;

    // Every field but the callback equal, and both callbacks set or both unset.
    Bool equals(const LogStyle& other) const;
};

}  // namespace vexel
