#pragma once

#include <vector>

#include "platform/core/Types.h"

namespace game {

using platform::String;

// The restart after an update: the files downloaded into "_cache" beside the executable
// replace those of the install, then the game starts again.
//
// _cache must hold DIGESTS, one line per file: its SHA-256 in hex, two blanks and its path
// relative to _cache (the form sha256sum writes). Nothing is replaced unless every file of
// _cache is listed and matches, and every listed file is there; symbolic links, absolute
// paths, "." and ".." segments and paths that lead outside the install are refused. Each
// file is written under a temporary name beside its target and renamed over it, so a
// running executable is never written in place.
class PostUpdate {
public:
    static constexpr const char* CACHE = "_cache";
    static constexpr const char* DIGESTS = "SHA256SUMS";

    // Runs the restart in installDir and starts relaunch (with argv {relaunch}) when every
    // file was replaced and _cache removed. Returns the exit status: 0 after starting the
    // game, 1 with the reasons on standard error otherwise (the install and _cache are
    // left as they were when the check fails; _cache is kept when a copy fails).
    // started, when given, receives the new process's id.
    static int run(const String& installDir, const String& relaunch, int* started = nullptr);
    // The running executable's path (read from /proc/self/exe before anything is
    // replaced: the link itself would start the replaced, deleted file again).
    static String executable();
    // The folder of the running executable.
    static String installDir();

    // The SHA-256 of a file in lower-case hex; empty when it cannot be read.
    static String sha256File(const String& path);
};

}  // namespace game
