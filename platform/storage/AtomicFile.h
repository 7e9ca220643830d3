#pragma once

#include <functional>
#include <string_view>

#include "platform/core/Types.h"

namespace platform {

// What a whole-file write did. On failure the file that was there is unchanged and the
// temporary file is gone; step names the step that failed ("open", "write", "sync",
// "backup", "rename") and reason says why (the system's error text).
struct AtomicWriteResult {
    bool ok = false;
    String path;
    String step;
    String reason;

    // "Could not write <path> (<step>): <reason>", or "" when it worked.
    String message() const;
};

struct AtomicWriteOptions {
    // Permissions of a new file (before the umask).
    unsigned mode = 0644;
    // The file that is replaced is kept as <name>.bak (an earlier .bak goes).
    bool keepBackup = false;
};

// Writes the bytes to a temporary file beside the target, syncs it, renames it over the
// target and syncs the folder: a crash at any moment leaves either the old file or the new
// one, never a mix.
AtomicWriteResult writeFileAtomically(const String& path, std::string_view bytes,
                                      const AtomicWriteOptions& options = {});
// The same inside a folder the caller opened (file is a name in it); shownPath names the
// file in the result.
AtomicWriteResult writeFileAtomicallyAt(int folderFd, const String& file, std::string_view bytes,
                                        const String& shownPath, const AtomicWriteOptions& options = {});

// Tests only: asked before each step with its name; a non-zero answer is taken as the
// error number of that step failing. Null removes it.
using AtomicWriteFault = std::function<int(std::string_view step)>;
void setAtomicWriteFault(AtomicWriteFault fault);

}  // namespace platform
