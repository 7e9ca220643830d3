/*
 * Replaces a file by writing a temporary one in the same folder and renaming it over the target.
 * The path version splits off the folder, opens it and passes the descriptor on, so the later
 * steps work with names relative to that one open folder. Each failure leaves through a common
 * exit that removes the temporary file and records the step and the error. A process-wide hook,
 * guarded by a mutex, can make a chosen step fail.
 */
#include "platform/storage/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <mutex>

namespace platform {

namespace {

// The returned reference is to shared state, so callers hold faultMutex while they use it.
AtomicWriteFault& faultSlot() {
    static AtomicWriteFault fault;
    return fault;
}
std::mutex faultMutex;

// The injected error of a step, or 0.
int injected(std::string_view step) {
    // The lock is held while the hook runs, so a hook must not set another hook or start a write
    // itself: the mutex is not recursive.
    std::lock_guard<std::mutex> lock(faultMutex);
    const AtomicWriteFault& fault = faultSlot();
    return fault ? fault(step) : 0;
}

// Owns one descriptor, with -1 for none. Copying is deleted because two owners would close the
// same number twice.
class Fd {
public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() {
        if (fd_ >= 0) ::close(fd_);
    }
    int get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }
    // Gives up ownership, so a caller can close the descriptor itself and see the result without
    // the destructor closing it again.
    int release() {
        const int f = fd_;
        fd_ = -1;
        return f;
    }

private:
    int fd_;
};

bool writeAll(int fd, std::string_view bytes) {
    const char* p = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        // write may take fewer bytes than asked, so the loop moves on by what was accepted; a call
        // interrupted by a signal is repeated.
        const ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= size_t(n);
    }
    return true;
}

// Copies a file inside a folder, for file systems without hard links.
bool copyAt(int folderFd, const String& from, const String& to) {
    Fd in(::openat(folderFd, from.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (!in) return false;
    Fd out(::openat(folderFd, to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));
    if (!out) return false;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(in.get(), buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) break;
        if (!writeAll(out.get(), std::string_view(buffer, size_t(n)))) return false;
    }
    // If the sync fails, release is not evaluated and the destructor closes the file.
    return ::fsync(out.get()) == 0 && ::close(out.release()) == 0;
}

std::atomic<uint64_t> tempCounter{0};

}  // namespace

String AtomicWriteResult::message() const {
    if (ok) return String();
    return "Could not write " + path + " (" + step + "): " + reason;
}

void setAtomicWriteFault(AtomicWriteFault fault) {
    std::lock_guard<std::mutex> lock(faultMutex);
    faultSlot() = std::move(fault);
}

AtomicWriteResult writeFileAtomicallyAt(int folderFd, const String& file, std::string_view bytes,
                                        const String& shownPath, const AtomicWriteOptions& options) {
    AtomicWriteResult result;
    result.path = shownPath;
    // The process id separates processes and the counter separates writes within one. In process
    // 41 the first write of "a.txt" uses ".a.txt.tmp41-1".
    const String stamp = std::to_string(::getpid()) + "-" + std::to_string(++tempCounter);
    const String temp = "." + file + ".tmp" + stamp;
    bool tempMade = false;
    // The error number comes in as an argument, read before unlinkat can change errno. Until
    // tempMade is set nothing is removed, so a failed open never deletes a file this call did not
    // create.
    auto fail = [&](const char* step, int err) {
        if (tempMade) ::unlinkat(folderFd, temp.c_str(), 0);
        result.step = step;
        result.reason = std::strerror(err);
        return result;
    };

    int err = injected("open");
    if (err) return fail("open", err);
    Fd fd(::openat(folderFd, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                   mode_t(options.mode)));
    if (!fd) return fail("open", errno);
    tempMade = true;

    if ((err = injected("write")) != 0) return fail("write", err);
    if (!writeAll(fd.get(), bytes)) return fail("write", errno);
    if ((err = injected("sync")) != 0) return fail("sync", err);
    // The data must reach the disk before the rename; otherwise a crash could leave the target's
    // name on incomplete contents.
    if (::fsync(fd.get()) != 0) return fail("sync", errno);
    if (::close(fd.release()) != 0) return fail("write", errno);

    if (options.keepBackup) {
        struct stat st;
        // A missing target, a symbolic link or anything else that is not a regular file gets no
        // backup, and the write goes on.
        if (::fstatat(folderFd, file.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode)) {
            // The old file gets a second name first, so the target always names a whole file.
            const String bakTemp = "." + file + ".bak" + stamp;
            if ((err = injected("backup")) != 0) return fail("backup", err);
            // The copy is tried only when linking fails. Both refuse an existing name, so the
            // backup is made under a temporary name and then renamed over any earlier .bak.
            const bool linked = ::linkat(folderFd, file.c_str(), folderFd, bakTemp.c_str(), 0) == 0 ||
                                copyAt(folderFd, file, bakTemp);
            if (!linked || ::renameat(folderFd, bakTemp.c_str(), folderFd, (file + ".bak").c_str()) != 0) {
                // Saved first, because the unlinkat below may overwrite errno.
                err = errno;
                ::unlinkat(folderFd, bakTemp.c_str(), 0);
                return fail("backup", err);
            }
        }
    }

    if ((err = injected("rename")) != 0) return fail("rename", err);
    // Both names are in one folder, so the rename replaces the target in a single step.
    if (::renameat(folderFd, temp.c_str(), folderFd, file.c_str()) != 0) return fail("rename", errno);
    // The rename itself is durable once the folder is synced.
    ::fsync(folderFd);
    result.ok = true;
    return result;
}

AtomicWriteResult writeFileAtomically(const String& path, std::string_view bytes,
                                      const AtomicWriteOptions& options) {
    const std::filesystem::path target(path);
    const String folder = target.has_parent_path() ? target.parent_path().string() : String(".");
    const String file = target.filename().string();
    // A path ending in a slash, such as "logs/", has an empty file name and is refused here before
    // anything is opened.
    if (file.empty() || file == "." || file == "..") {
        AtomicWriteResult result;
        result.path = path;
        result.step = "open";
        result.reason = "not a file name";
        return result;
    }
    Fd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!dir) {
        AtomicWriteResult result;
        result.path = path;
        result.step = "open";
        result.reason = std::strerror(errno);
        return result;
    }
    return writeFileAtomicallyAt(dir.get(), file, bytes, path, options);
}

}  // namespace platform
