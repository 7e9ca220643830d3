/*
 * Turns an uncaught error into a text dump, saves and shows it, and ends the process. handle
 * drives the sequence: dumpText builds the message, stamp and crashFolder give the file's name and
 * place, writeDump stores it, and output and an alert follow. Each way out of handle leads through
 * end, which waits for pending saves before exiting with status 1. A flag that stays set for the
 * rest of the process sends a second error straight to that end.
 */
#include "source/shell/CrashHandler.h"

#include <execinfo.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <source_location>
#include <string_view>

#include "platform/app/Application.h"
#include "platform/storage/SharedObject.h"
#include "source/online/DiscordClient.h"

namespace game {

namespace {

// The source tree's root as the compiler spelled this file's path; file positions under it
// are written relative to it, so a dump carries no folder names of the build machine.
std::string_view sourceRoot() {
    static const std::string_view root = [] {
        std::string_view self = std::source_location::current().file_name();
        // This must match the file's place in the tree. If the file moves and the tail does not,
        // the root becomes empty and relativeFile leaves paths whole. Compiled as
        // "/build/x/source/shell/CrashHandler.cpp", the root is "/build/x/".
        constexpr std::string_view tail = "source/shell/CrashHandler.cpp";
        return self.size() >= tail.size() && self.substr(self.size() - tail.size()) == tail
                   ? self.substr(0, self.size() - tail.size())
                   : std::string_view();
    }();
    return root;
}

std::string_view relativeFile(std::string_view file) {
    const std::string_view root = sourceRoot();
    if (!root.empty() && file.substr(0, root.size()) == root) file.remove_prefix(root.size());
    return file;
}

String homeFolder() {
    // An empty or relative HOME is passed over for the password database's entry, and /tmp is the
    // last resort.
    if (const char* home = std::getenv("HOME"); home && *home == '/') return home;
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
    return "/tmp";
}

// mkdir -p with mode 0755 for what it makes.
bool makeFolders(const String& folder, String& error) {
    std::error_code ec;
    std::filesystem::path p(folder), partial;
    for (const auto& part : p) {
        partial /= part;
        // Each leading part is tried in turn, and one that already exists is no error. The
        // process's umask can still narrow the mode.
        if (mkdir(partial.c_str(), 0755) != 0 && errno != EEXIST) {
            error = "cannot create " + partial.string() + ": " + std::strerror(errno);
            return false;
        }
    }
    // EEXIST is also reported when a plain file has the name, so the end result is checked once
    // more.
    if (!std::filesystem::is_directory(folder, ec)) {
        error = folder + " is not a folder";
        return false;
    }
    return true;
}

// Ends the process once the pending saves are written (or the wait gave up).
[[noreturn]] void end() {
    // Nothing may escape from here, because callers rely on this function not returning; an
    // exception while waiting is dropped and the exit goes on.
    try {
        if (!platform::SharedObject::waitForWrites(CrashHandler::SAVE_WAIT))
            std::fprintf(stderr, "The last saves were still being written\n");
    } catch (...) {
    }
    // _Exit runs no exit handlers or static destructors and need not flush the streams, so
    // buffered output is pushed out first.
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(1);
}

}  // namespace

String CrashHandler::dumpText(const platform::Error& error) {
    String message;
    // An error without positions adds nothing here, and the text then starts with a line feed.
    for (const std::source_location& site : error.sites()) {
        message.append(relativeFile(site.file_name()));
        message += " (line " + std::to_string(site.line()) + ")\n";
    }
    message += "\nUncaught Error: ";
    message += error.what();
    message += "\nSkill issue lmao";
    return message;
}

String CrashHandler::stamp(std::time_t time) {
    std::tm local{};
    localtime_r(&time, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    String s = text;
    // The result becomes part of a file name, so the space and the colons are replaced.
    for (char& c : s) {
        if (c == ' ') c = '_';
        if (c == ':') c = '\'';
    }
    return s;
}

String CrashHandler::crashFolder() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    const String data = xdg && *xdg == '/' ? String(xdg) : homeFolder() + "/.local/share";
    return data + "/pellox/crash";
}

std::optional<String> CrashHandler::writeDump(const String& folder, const String& name, const String& text,
                                              String& error) {
    if (!makeFolders(folder, error)) return std::nullopt;
    const String path = folder + "/" + name;
    // With O_NOFOLLOW the open fails if the name itself is a link; links among the parent folders
    // are still followed. O_TRUNC replaces an earlier dump of the same name, which two crashes
    // within one second would share.
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        return std::nullopt;
    }
    // One byte is kept back for the line feed, so the file never exceeds MAX_DUMP_BYTES.
    String content = text.substr(0, MAX_DUMP_BYTES - 1) + "\n";
    size_t done = 0;
    // A write may take fewer bytes than asked, so the loop goes on from done. An interrupted call
    // is repeated, and a result of zero counts as failure, which keeps the loop from spinning.
    while (done < content.size()) {
        const ssize_t n = write(fd, content.data() + done, content.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            error = "cannot write " + path + ": " + std::strerror(errno);
            close(fd);
            return std::nullopt;
        }
        done += static_cast<size_t>(n);
    }
    // Some file systems report a failed write only on close, so the path is returned only after
    // this succeeds.
    if (close(fd) != 0) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        return std::nullopt;
    }
    return std::filesystem::path(path).lexically_normal().string();
}

void CrashHandler::handle(const platform::Error& error) {
    static bool handling = false;
    if (handling) {
        std::fprintf(stderr, "A second error while handling a crash: %s\n", error.what());
        end();
    }
    handling = true;
    try {
        // Native frames have no file position: they go to standard output only.
        const std::vector<void*>& native = error.nativeFrames();
        if (!native.empty()) {
            // The next call writes straight to the descriptor, past the stream's buffer; without
            // this flush, earlier output could appear after the frames.
            std::fflush(stdout);
            backtrace_symbols_fd(native.data(), static_cast<int>(native.size()), STDOUT_FILENO);
        }
        const String message = dumpText(error);
        const String name = "Pellox_" + stamp(now()) + ".txt";
        String why;
        // The dump is saved before the text is printed and the alert shown, so a failure in those
        // steps does not cost the file. If saving fails, the message is still printed and shown.
        std::optional<String> path = writeDump(crashFolder(), name, message, why);
        std::printf("%s\n", message.c_str());
        if (path)
            std::printf("Crash dump saved in %s\n", path->c_str());
        else
            std::fprintf(stderr, "The crash dump could not be saved: %s\n", why.c_str());
        std::fflush(stdout);
        platform::showMessageBox("Error!", message);
        DiscordClient::shutdown();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "The crash handler failed: %s\n", e.what());
    } catch (...) {
        std::fprintf(stderr, "The crash handler failed\n");
    }
    end();
}

}  // namespace game
