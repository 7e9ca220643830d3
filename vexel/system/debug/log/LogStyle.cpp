/*
 * Constructs log styles, among them the five built-in ones, and compares two styles by their
 * values.
 */
#include "vexel/system/debug/log/LogStyle.h"

namespace vexel {

// An empty colour is replaced by white, so a style starts out with a colour even when the caller
// passes none.
LogStyle::LogStyle(String prefix_, String color_, Int size_, Bool bold_, Bool italic_, Bool underlined_,
                   std::optional<String> errorSound_, Bool openConsole_,
                   std::function<void()> callbackFunction_)
    : prefix(std::move(prefix_)),
      color(color_.empty() ? String("FFFFFF") : std::move(color_)),
      size(size_),
      bold(bold_),
      italic(italic_),
      underlined(underlined_),
      errorSound(std::move(errorSound_)),
      openConsole(openConsole_),
      callbackFunction(std::move(callbackFunction_)) {}

// A std::function cannot be compared with another, so two styles with different callbacks still
// count as equal.
Bool LogStyle::equals(const LogStyle& o) const {
    return prefix == o.prefix && color == o.color && size == o.size && bold == o.bold && italic == o.italic &&
           underlined == o.underlined && errorSound == o.errorSound && openConsole == o.openConsole &&
           static_cast<bool>(callbackFunction) == static_cast<bool>(o.callbackFunction);
}

const LogStyle LogStyle::NORMAL;
// Warnings and errors beep and open the console; the notice and console styles below differ from
// NORMAL in prefix and colour alone.
const LogStyle LogStyle::WARNING("[WARNING] ", "D9F85C", 12, false, false, false, String("vexel/sounds/beep"),
                                 true);
const LogStyle LogStyle::ERROR("[ERROR] ", "FF8888", 12, false, false, false, String("vexel/sounds/beep"),
                               true);
const LogStyle LogStyle::NOTICE("[NOTICE] ", "5CF878");
const LogStyle LogStyle::CONSOLE("> ", "5A96FA");

}  // namespace vexel
