/*
 * Installs a downloaded update from a cache folder and starts the game again. The digest list and
 * the folder's contents are first compared both ways and the listed files hashed; then the files
 * are copied to temporary names beside their targets and renamed; last, the cache is removed and
 * the new process spawned. The first stage writes nothing, so a failure there leaves the install
 * as it was. The map from path to digest drives both the checking and the copying loop, and the
 * failure texts gather in one vector that decides whether the later steps go ahead.
 */
#include "source/shell/PostUpdate.h"

#include <fcntl.h>
#include <mbedtls/sha256.h>
#include <spawn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "platform/app/Application.h"
#include "source/shell/CoolUtil.h"

// POSIX leaves it to the program to declare this variable; run hands it on so that the new process
// inherits the environment.
extern char** environ;

namespace game {

namespace fs = std::filesystem;

namespace {

void report(const String& line) { std::fprintf(stderr, "update: %s\n", line.c_str()); }

// A relative path that names a place inside its root: no empty, "." or ".." segment, not
// absolute, no backslash or control character.
bool isPlainRelative(std::string_view path) {
    if (path.empty() || path.front() == '/') return false;
    // Walks the path segment by segment. A doubled or trailing slash produces an empty segment, so
    // "a//b" and "a/" are refused as well as "a/../b".
    size_t start = 0;
    for (;;) {
        size_t slash = path.find('/', start);
        std::string_view seg = path.substr(start, slash == std::string_view::npos ? slash : slash - start);
        if (seg.empty() || seg == "." || seg == "..") return false;
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    // The bytes are read as unsigned, so UTF-8 bytes from 0x80 up are not taken for negative
    // values below 0x20 and non-ASCII names pass.
    for (unsigned char c : path)
        if (c < 0x20 || c == 0x7F || c == '\\') return false;
    return true;
}

bool isHexDigest(std::string_view s) {
    if (s.size() != 64) return false;
    for (char c : s)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))) return false;
    return true;
}

// sha256File writes lower-case digits and run compares the digests as plain strings, so an
// upper-case list has to be folded first.
String lowerHex(std::string_view s) {
    String out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'F') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// The temporary name a file is written under beside its target before the rename.
String tempName(std::string_view path) {
    // Only the last segment changes: "bin/game" becomes "bin/.game.update", and "game" without a
    // folder becomes ".game.update".
    const size_t slash = path.rfind('/');
    const size_t name = slash == std::string_view::npos ? 0 : slash + 1;
    return String(path.substr(0, name)) + "." + String(path.substr(name)) + ".update";
}

// The digest list: path -> digest. False with the reason when it is missing or malformed, or
// when it lists a file under the temporary name of another (the two would be written into
// one place, and the other's bytes renamed over the first).
bool readDigests(const fs::path& file, std::map<String, String>& out, String& why) {
    std::error_code ec;
    // The status is that of the entry itself, so a symbolic link in place of the list is refused
    // even when it points to a regular file.
    if (!fs::is_regular_file(fs::symlink_status(file, ec))) {
        why = String("no digest list ") + PostUpdate::DIGESTS + " in " + PostUpdate::CACHE;
        return false;
    }
    std::ifstream in(file, std::ios::binary);
    String line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        // getline leaves the carriage return of a CRLF list on the line, where it would become
        // part of the path.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        // "<digest>  <path>" (a '*' instead of the second blank marks binary mode).
        if (line.size() < 67 || !isHexDigest(std::string_view(line).substr(0, 64)) || line[64] != ' ' ||
            (line[65] != ' ' && line[65] != '*')) {
            why = String(PostUpdate::DIGESTS) + " line " + std::to_string(number) +
                  " is not \"<sha256>  <path>\"";
            return false;
        }
        // 64 digits and two separators take indexes 0 to 65, so the path starts at 66; the minimum
        // length of 67 guarantees it at least one character.
        String path = line.substr(66);
        if (!isPlainRelative(path)) {
            why = String(PostUpdate::DIGESTS) + " lists the unsafe path \"" + path + "\"";
            return false;
        }
        if (!out.emplace(path, lowerHex(std::string_view(line).substr(0, 64))).second) {
            why = String(PostUpdate::DIGESTS) + " lists \"" + path + "\" twice";
            return false;
        }
    }
    if (out.empty()) {
        why = String(PostUpdate::DIGESTS) + " lists no file";
        return false;
    }
    for (const auto& [path, digest] : out)
        if (const String temp = tempName(path); out.count(temp)) {
            why = String(PostUpdate::DIGESTS) + " lists \"" + temp + "\", the temporary name of \"" + path +
                  "\"";
            return false;
        }
    return true;
}

// The files below cache (relative paths), refusing links and anything but files and folders.
bool listCache(const fs::path& cache, std::vector<String>& files, String& why) {
    std::error_code ec;
    fs::recursive_directory_iterator it(cache, fs::directory_options::none, ec), end;
    if (ec) {
        why = "cannot list " + cache.string() + ": " + ec.message();
        return false;
    }
    for (; it != end; it.increment(ec)) {
        if (ec) {
            why = "cannot list " + cache.string() + ": " + ec.message();
            return false;
        }
        // Looks at the entry without following it; otherwise a link would show the type of its
        // target and slip past the next test.
        const fs::file_status st = it->symlink_status(ec);
        const String rel = it->path().lexically_relative(cache).generic_string();
        if (fs::is_symlink(st)) {
            why = "refusing the symbolic link " + rel;
            return false;
        }
        if (fs::is_directory(st)) continue;
        if (!fs::is_regular_file(st)) {
            why = "refusing " + rel + ": not a regular file";
            return false;
        }
        // The whole relative path is compared, so only the list at the top of the cache is left
        // out; a file of the same name in a sub-folder must itself be listed.
        if (rel != PostUpdate::DIGESTS) files.push_back(rel);
    }
    return true;
}

// Whether target stays inside root once the folders that already exist are resolved.
bool staysInside(const fs::path& root, const fs::path& target) {
    std::error_code ec;
    // Links in the existing part of the path are resolved, and the rest is appended as it is. With
    // root /opt/g and /opt/g/mods linking to /tmp, the target mods/a resolves to /tmp/a, whose
    // relative path starts with ".." and is refused. Root must already be canonical, as run makes
    // it.
    const fs::path real = fs::weakly_canonical(target, ec);
    if (ec) return false;
    const fs::path rel = real.lexically_relative(root);
    return !rel.empty() && *rel.begin() != ".." && !rel.is_absolute();
}

// Copies the bytes and permission bits to a new file and flushes it. On failure a partial file may
// stay behind; run deletes it.
bool copyToTemp(const fs::path& from, const fs::path& temp, String& why) {
    struct stat st {};
    if (stat(from.c_str(), &st) != 0) {
        why = std::strerror(errno);
        return false;
    }
    const int in = open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) {
        why = std::strerror(errno);
        return false;
    }
    // O_EXCL makes the open fail when the name exists, which is why run removes a leftover first.
    // The source's mode is passed on, less the umask, so an executable stays executable.
    const int out =
        open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, st.st_mode & 07777);
    if (out < 0) {
        why = std::strerror(errno);
        close(in);
        return false;
    }
    char buffer[1 << 16];
    bool ok = true;
    for (;;) {
        ssize_t n = read(in, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) ok = false;
        if (n <= 0) break;
        // write may take fewer bytes than asked: if 40000 of 65536 are accepted, the next call
        // starts at offset 40000.
        for (ssize_t done = 0; ok && done < n;) {
            ssize_t w = write(out, buffer + done, size_t(n - done));
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0)
                ok = false;
            else
                done += w;
        }
        if (!ok) break;
    }
    if (!ok) why = std::strerror(errno);
    ok = ok && fsync(out) == 0;
    // close stands on the left of && so that the descriptor is released even after an earlier
    // error, and its own failure still counts.
    ok = (close(out) == 0) && ok;
    close(in);
    if (!ok && why.empty()) why = std::strerror(errno);
    return ok;
}

// Tells the player at once and keeps the reason for the summary that run prints; a non-empty list
// makes run return 1.
void copyFailed(const String& source, const String& why, std::vector<String>& failures) {
    failures.push_back(source + ": " + why);
    platform::showMessageBox("Error", "Could not copy " + source + ", press OK to skip.");
}

}  // namespace

String PostUpdate::sha256File(const String& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    mbedtls_sha256_context ctx;
    mbedtls_sha256_init(&ctx);
    // The second argument 0 selects SHA-256; 1 would select SHA-224.
    mbedtls_sha256_starts_ret(&ctx, 0);
    char buffer[1 << 16];
    // The last, partly filled read fails the stream but still leaves a byte count, so the second
    // condition lets those bytes be hashed before the loop ends.
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0)
        mbedtls_sha256_update_ret(&ctx, reinterpret_cast<const unsigned char*>(buffer), size_t(in.gcount()));
    // Reaching the end of the file sets other flags than badbit, so this singles out a real read
    // error. The empty result then cannot equal a 64-digit digest, and run reports a mismatch.
    const bool ok = !in.bad();
    unsigned char digest[32];
    mbedtls_sha256_finish_ret(&ctx, digest);
    mbedtls_sha256_free(&ctx);
    if (!ok) return {};
    static const char hex[] = "0123456789abcdef";
    String out;
    for (unsigned char b : digest) {
        out += hex[b >> 4];
        out += hex[b & 15];
    }
    return out;
}

String PostUpdate::executable() {
    std::error_code ec;
    // Once the executable has been replaced, Linux adds " (deleted)" to this link's text, so the
    // path has to be fetched before run.
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? String() : exe.string();
}

String PostUpdate::installDir() {
    const fs::path exe = executable();
    return exe.empty() ? String(".") : exe.parent_path().string();
}

int PostUpdate::run(const String& installDir, const String& relaunch, int* started) {
    std::error_code ec;
    // Resolving the root once gives staysInside a base without links to compare resolved targets
    // with.
    const fs::path root = fs::canonical(installDir, ec);
    if (ec) {
        report("cannot resolve the install folder " + installDir + ": " + ec.message());
        return 1;
    }
    const fs::path cache = root / CACHE;
    if (!fs::is_directory(fs::symlink_status(cache, ec))) {
        report("no " + String(CACHE) + " folder in " + root.string());
        return 1;
    }

    // [SECTION] Check everything before anything is replaced
    std::map<String, String> digests;
    std::vector<String> files;
    String why;
    // The second check runs only if the first succeeds, so why holds the reason of the one that
    // failed.
    if (!readDigests(cache / DIGESTS, digests, why) || !listCache(cache, files, why)) {
        report(why + "; nothing was replaced");
        return 1;
    }
    // An unlisted file stops the update here, and a listed file that is absent stops it in the
    // next loop; together they make the list and the folder match exactly.
    for (const String& f : files)
        if (!digests.count(f)) {
            report(f + " is not in " + DIGESTS + "; nothing was replaced");
            return 1;
        }
    for (const auto& [path, digest] : digests) {
        const fs::path from = cache / path;
        if (!fs::is_regular_file(fs::symlink_status(from, ec))) {
            report(path + " is listed but missing; nothing was replaced");
            return 1;
        }
        if (sha256File(from.string()) != digest) {
            report(path + " does not match its digest; nothing was replaced");
            return 1;
        }
        if (!staysInside(root, root / path)) {
            report(path + " leads outside the install; nothing was replaced");
            return 1;
        }
    }

    // [SECTION] Copy under temporary names, then rename over the targets
    std::vector<String> failures;
    std::vector<std::pair<fs::path, fs::path>> staged;
    std::vector<fs::path> made;
    // All copies are finished before the first rename, so a full disk or an unreadable source
    // shows up while the old files are still in place.
    for (const auto& [path, digest] : digests) {
        const fs::path from = cache / path;
        const fs::path to = root / path;
        // Folders made here are taken away again when the update fails.
        for (fs::path dir = to.parent_path(); dir != root && !fs::exists(fs::symlink_status(dir, ec));
             dir = dir.parent_path())
            made.insert(made.begin(), dir);
        fs::create_directories(to.parent_path(), ec);
        if (ec) {
            copyFailed(from.string(), ec.message(), failures);
            continue;
        }
        const fs::path temp = root / tempName(path);
        // A temporary file left by an interrupted run would make the exclusive open in copyToTemp
        // fail.
        fs::remove(temp, ec);
        String reason;
        if (!copyToTemp(from, temp, reason)) {
            fs::remove(temp, ec);
            copyFailed(from.string(), reason, failures);
            continue;
        }
        staged.emplace_back(temp, to);
    }
    if (failures.empty()) {
        // Each temporary file lies in its target's folder, so the rename stays within one
        // directory and swaps the name in one step, while a running executable keeps its old file
        // open.
        for (const auto& [temp, to] : staged)
            if (std::rename(temp.c_str(), to.c_str()) != 0)
                copyFailed(temp.string(), std::strerror(errno), failures);
    } else {
        for (const auto& [temp, to] : staged) fs::remove(temp, ec);
        // Sorting puts a folder before its contents, so the reverse walk removes "mods/a" before
        // "mods". fs::remove deletes a folder only when it is empty, so one that holds anything
        // stays.
        std::sort(made.begin(), made.end());
        for (auto it = made.rbegin(); it != made.rend(); ++it) fs::remove(*it, ec);
    }
    if (!failures.empty()) {
        report(std::to_string(failures.size()) + " file(s) could not be copied; " + CACHE + " is kept:");
        for (const String& f : failures) report("  " + f);
        return 1;
    }

    // [SECTION] Remove the cache and start the game again
    const bool emptied = CoolUtil::deleteFolder(cache.string() + "/");
    // The cache goes before the launch, and fs::remove accepts only an emptied folder; if either
    // step fails, the game is not started.
    if (!emptied || !fs::remove(cache, ec) || ec) {
        report("the files were replaced, but " + cache.string() + " could not be removed" +
               (ec ? ": " + ec.message() : String()));
        return 1;
    }
    char* argv[] = {const_cast<char*>(relaunch.c_str()), nullptr};
    pid_t pid = 0;
    // posix_spawn returns the error number instead of setting errno, and takes the path as given
    // without searching PATH.
    const int err = posix_spawn(&pid, relaunch.c_str(), nullptr, nullptr, argv, environ);
    if (err != 0) {
        report("the files were replaced, but " + relaunch + " could not be started: " + std::strerror(err));
        return 1;
    }
    if (started) *started = pid;
    return 0;
}

}  // namespace game
