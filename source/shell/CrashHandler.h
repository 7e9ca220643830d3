#pragma once

#include <chrono>
#include <ctime>
#include <functional>
#include <optional>

#include "platform/core/Error.h"
#include "platform/core/Types.h"

namespace game {

using platform::String;

// What the game does with an error that nothing caught during a frame: a dump of its file
// positions and text in the crash folder, the same on standard output, an alert, and the
// end of the process with status 1 once the saves still being written are on disk.
class CrashHandler {
public:
    static constexpr size_t MAX_DUMP_BYTES = 1 << 20;
    // The longest the end waits for the save thread (a score set just before the error).
    static constexpr std::chrono::milliseconds SAVE_WAIT{5000};

    // One line per file position ("source/shell/Main.cpp (line 12)"), then a line feed,
    // "Uncaught Error: " and the error's text, a line feed and the closing line. Paths are
    // relative to the source tree.
    static String dumpText(const platform::Error& error);
    // "2024-03-05_14'07'09" for that local time.
    static String stamp(std::time_t time);
    // $XDG_DATA_HOME/pellox/crash (an absolute XDG_DATA_HOME only), else
    // ~/.local/share/pellox/crash.
    static String crashFolder();
    // Writes text plus a final line feed to folder/name, making the folder (mode 0755) when
    // missing. A link at the name is not followed, and the file is cut at MAX_DUMP_BYTES.
    // The path written, or none with the reason in error.
    static std::optional<String> writeDump(const String& folder, const String& name, const String& text,
                                           String& error);

    // Handles the error and ends the process with status 1, after the save thread has written
    // what it holds (at most SAVE_WAIT); never returns. A failure inside (or a second error
    // while handling one) goes to standard error and still ends with 1.
    [[noreturn]] static void handle(const platform::Error& error);

    // The clock of the time stamp (tests fix it).
    static inline std::function<std::time_t()> now = [] { return std::time(nullptr); };
};

}  // namespace game
