#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "platform/core/Types.h"

namespace platform {

// A native file dialog. browse returns at once; the answer (a path, or none when the user
// cancelled) arrives later on the main thread.
class FileDialog {
public:
    enum class Type { OPEN, SAVE };
    using Answer = std::function<void(std::optional<String> path)>;
    // Turns a chosen name into the one that is written (a save may add an extension); a
    // save asks before replacing the file of the fixed name, not of the typed one.
    using NameFix = std::function<String(const String&)>;

    virtual ~FileDialog() = default;
    virtual void browse(Type type, const String& filter, const String& startFolder,
                        const String& suggestedName, NameFix fixName, Answer answer) = 0;

    // The dialog in use: zenity when it is on PATH (and a display exists), else one that
    // saves into the start folder under the suggested name at once.
    static FileDialog& current();
    // Replaces it (tests); null restores the default.
    static void setCurrent(std::unique_ptr<FileDialog> dialog);
};

// The user's documents folder: XDG_DOCUMENTS_DIR of the user-dirs file, else ~/Documents.
String documentsDirectory();

}  // namespace platform
