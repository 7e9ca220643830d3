#include "platform/storage/SharedObject.h"

#include <fcntl.h>
#include <pwd.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <map>
#include <mutex>
#include <thread>

#include "platform/app/Application.h"
#include "platform/core/Dynamic.h"
#include "platform/core/Error.h"
#include "platform/core/Trace.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/SaveEncoding.h"

namespace platform {

namespace {

// [SECTION] Registry

struct Registry {
    bool rootSet = false;
    String root;
    std::map<String, Ref<SharedObject>> objects;  // key: path + '/' + name
};

Registry& registry() {
    static Registry r;
    return r;
}

const char hookOwner = 0;

String defaultSaveRoot() {
    if (const char* dir = std::getenv("PELLOX_SAVE_DIR"); dir && *dir) return dir;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/') return String(xdg) + "/pellox";
    const char* home = std::getenv("HOME");
    if (!home || !*home) {
        if (const passwd* pw = getpwuid(getuid())) home = pw->pw_dir;
    }
    if (home && *home) return String(home) + "/.local/share/pellox";
    return "saves";
}

// Writes every record when the current application exits. Hooked lazily, since records
// may be handed out before or after the application is made.
void hookApplicationExit() {
    // One listener per application: a second add with the same owner adds nothing.
    if (Application* app = Application::current())
        app->addEventListener(
            Event::EXIT, [](Event&) { SharedObject::flushAll(); }, 0, &hookOwner);
}

// [SECTION] Files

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
    int release() {
        int f = fd_;
        fd_ = -1;
        return f;
    }

private:
    int fd_;
};

String errnoText(int e) { return std::strerror(e); }

// Opens the folder of a record: the save folder, then the path entry inside it. The path
// entry is never followed when it is a symbolic link, so a record cannot leave the save
// folder. With create, missing folders are made.
int openRecordFolder(const String& root, const String& path, bool create, int& err) {
    if (create) {
        std::error_code ec;
        std::filesystem::create_directories(root, ec);
    }
    Fd rootFd(::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!rootFd) {
        err = errno;
        return -1;
    }
    if (path.empty()) return rootFd.release();
    if (create && ::mkdirat(rootFd.get(), path.c_str(), 0700) != 0 && errno != EEXIST) {
        err = errno;
        return -1;
    }
    int fd = ::openat(rootFd.get(), path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) err = errno;
    return fd;
}

bool readAll(int fd, String& out) {
    char buf[65536];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) return true;
        out.append(buf, static_cast<size_t>(n));
    }
}

// Moves a damaged record to the first free name <file>.damaged, <file>.damaged-2, ...
// without replacing an earlier copy. Gives the new name, or empty when it failed.
String moveAside(int dirFd, const String& file) {
    for (int n = 1; n < 1000; ++n) {
        String aside = file + ".damaged" + (n == 1 ? String() : "-" + std::to_string(n));
        if (::renameat2(dirFd, file.c_str(), dirFd, aside.c_str(), RENAME_NOREPLACE) == 0) return aside;
        if (errno == EEXIST) continue;
        if (errno != EINVAL && errno != ENOSYS) return String();
        // The file system cannot refuse to replace: check first, then rename.
        struct stat st;
        if (::fstatat(dirFd, aside.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) continue;
        if (::renameat(dirFd, file.c_str(), dirFd, aside.c_str()) == 0) return aside;
        return String();
    }
    return String();
}

// Opens (making it when missing) the folder of a record and writes the text atomically.
// False, with a trace line, when it failed; the stored copy is then as it was.
bool writeRecord(const String& root, const String& path, const String& name, const String& shown,
                 std::string_view text) {
    int err = 0;
    Fd dir(openRecordFolder(root, path, true, err));
    if (!dir) {
        VX_TRACE("SharedObject", "flush", "Save record " + shown + " not written: " + errnoText(err));
        return false;
    }
    const AtomicWriteResult written =
        writeFileAtomicallyAt(dir.get(), name + ".json", text, shown, {0600, false});
    if (!written.ok) {
        VX_TRACE("SharedObject", "flush",
                 "Save record " + shown + " not written (" + written.step + "): " + written.reason);
        return false;
    }
    return true;
}

// [SECTION] Background writes

// One thread writes the records handed to it in order; a record queued again before its
// write started keeps its place with the newer text. Keys are file paths.
class Writer {
public:
    struct Job {
        String key, root, path, name, text;
    };

    ~Writer() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stopping_ = true;
        }
        work_.notify_one();
        if (thread_.joinable()) thread_.join();
        down().store(true);
    }

    // Set once the writer is gone (static destruction): callers write themselves.
    static std::atomic<bool>& down() {
        static std::atomic<bool> d{false};
        return d;
    }

    void post(Job job) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            for (Job& queued : queue_)
                if (queued.key == job.key) {
                    queued.text = std::move(job.text);
                    return;
                }
            queue_.push_back(std::move(job));
            if (!thread_.joinable()) thread_ = std::thread([this] { run(); });
        }
        work_.notify_one();
    }

    // Drops the queued write of a key and waits for the one being written.
    void cancel(const String& key) {
        std::unique_lock<std::mutex> lock(mutex_);
        std::erase_if(queue_, [&](const Job& j) { return j.key == key; });
        done_.wait(lock, [&] { return !busy_ || busyKey_ != key; });
    }

    void wait(const String& key) {
        std::unique_lock<std::mutex> lock(mutex_);
        done_.wait(lock, [&] {
            if (busy_ && busyKey_ == key) return false;
            for (const Job& j : queue_)
                if (j.key == key) return false;
            return true;
        });
    }

    void waitAll() {
        std::unique_lock<std::mutex> lock(mutex_);
        done_.wait(lock, [&] { return !busy_ && queue_.empty(); });
    }

    bool waitAll(std::chrono::milliseconds limit) {
        std::unique_lock<std::mutex> lock(mutex_);
        return done_.wait_for(lock, limit, [&] { return !busy_ && queue_.empty(); });
    }

private:
    void run() {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            work_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
            if (queue_.empty()) return;
            Job job = std::move(queue_.front());
            queue_.pop_front();
            busy_ = true;
            busyKey_ = job.key;
            lock.unlock();
            writeRecord(job.root, job.path, job.name, job.key, job.text);
            lock.lock();
            busy_ = false;
            done_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable work_, done_;
    std::deque<Job> queue_;
    bool busy_ = false;
    String busyKey_;
    bool stopping_ = false;
    std::thread thread_;
};

// Null once the writer has been destroyed at exit.
Writer* writer() {
    static Writer w;
    return Writer::down().load() ? nullptr : &w;
}

// Waits for writes without making the writer.
bool writerStarted = false;

}  // namespace

// [SECTION] Shared objects

bool SharedObject::isValidName(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    for (unsigned char c : name) {
        if (c < 0x20 || c == 0x7F) return false;
        switch (c) {
            case '/':
            case ' ':
            case '"':
            case '~':
            case '%':
            case '&':
            case '\\':
            case ';':
            case ':':
            case '\'':
            case ',':
            case '<':
            case '>':
            case '?':
            case '#':
            case '|': return false;
            default: break;
        }
    }
    return true;
}

SharedObject::SharedObject(String folder, String name, String path)
    : data_(std::make_unique<Dynamic>(Dynamic::object())),
      root_(std::move(folder)),
      name_(std::move(name)),
      path_(std::move(path)) {}

SharedObject::~SharedObject() = default;

Ref<SharedObject> SharedObject::getLocal(const String& name, const String& localPath) {
    if (!isValidName(name) || (!localPath.empty() && !isValidName(localPath)))
        throw Error("Error #2134: Cannot create SharedObject.");
    hookApplicationExit();
    Registry& r = registry();
    String key = localPath + "/" + name;
    auto it = r.objects.find(key);
    if (it != r.objects.end()) return it->second;
    Ref<SharedObject> so(new SharedObject(get_saveRoot(), name, localPath));
    so->load();
    r.objects.emplace(key, so);
    return so;
}

void SharedObject::flushAll() {
    // Copied: a flush must not be disturbed by objects handed out meanwhile.
    std::map<String, Ref<SharedObject>> objects = registry().objects;
    for (auto& [key, so] : objects) so->flush();
    waitForWrites();
}

void SharedObject::waitForWrites() {
    if (!writerStarted) return;
    if (Writer* w = writer()) w->waitAll();
}

bool SharedObject::waitForWrites(std::chrono::milliseconds limit) {
    if (!writerStarted) return true;
    Writer* w = writer();
    return !w || w->waitAll(limit);
}

void SharedObject::waitForWrite() const {
    if (!writerStarted) return;
    if (Writer* w = writer()) w->wait(get_filePath());
}

void SharedObject::setSaveRoot(const String& folder) {
    Registry& r = registry();
    r.root = folder;
    r.rootSet = true;
    r.objects.clear();
}

String SharedObject::get_saveRoot() {
    Registry& r = registry();
    if (!r.rootSet) {
        r.root = defaultSaveRoot();
        r.rootSet = true;
    }
    return r.root;
}

String SharedObject::get_filePath() const {
    String file = root_;
    if (!file.empty() && file.back() != '/') file += '/';
    if (!path_.empty()) file += path_ + "/";
    return file + name_ + ".json";
}

void SharedObject::load() {
    *data_ = Dynamic::object();
    waitForWrite();
    int err = 0;
    Fd dir(openRecordFolder(root_, path_, false, err));
    if (!dir) {
        if (err != ENOENT)
            VX_TRACE("SharedObject", "getLocal",
                     "Cannot open the save folder of " + get_filePath() + ": " + errnoText(err));
        return;
    }
    String file = name_ + ".json";
    String problem;
    Fd fd(::openat(dir.get(), file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
    if (!fd) {
        if (errno == ENOENT) return;
        problem = errnoText(errno);
    } else {
        struct stat st;
        String text;
        if (::fstat(fd.get(), &st) != 0)
            problem = errnoText(errno);
        else if (!S_ISREG(st.st_mode))
            problem = "not a regular file";
        else if (!readAll(fd.get(), text))
            problem = errnoText(errno);
        else {
            Dynamic value;
            if (!SaveEncoding::decode(text, value, problem)) {
                // problem holds the reason
            } else if (!value.is_object()) {
                problem = "the file does not hold a record";
            } else {
                *data_ = std::move(value);
                return;
            }
        }
    }
    String aside = moveAside(dir.get(), file);
    if (aside.empty()) {
        damagedInPlace_ = true;
        VX_TRACE("SharedObject", "getLocal",
                 "Save record " + get_filePath() + " cannot be read (" + problem + ") nor moved aside (" +
                     errnoText(errno) + "); it starts empty and will not be overwritten");
    } else {
        VX_TRACE("SharedObject", "getLocal",
                 "Save record " + get_filePath() + " cannot be read (" + problem + "); it is kept as " +
                     aside + " and the record starts empty");
    }
}

bool SharedObject::writable() const {
    if (!data_->is_object()) {
        VX_TRACE("SharedObject", "flush",
                 "Save record " + get_filePath() + " not written: its data is not a record");
        return false;
    }
    if (damagedInPlace_) {
        VX_TRACE("SharedObject", "flush",
                 "Save record " + get_filePath() +
                     " not written: the damaged file there could not be moved aside");
        return false;
    }
    return true;
}

SharedObject::FlushStatus SharedObject::flush(Int) {
    if (data_->is_null() || (data_->is_object() && data_->empty())) return FLUSHED;
    if (!writable()) return PENDING;
    String text = SaveEncoding::encode(*data_);
    // A background write of an older state must not land after this one.
    if (writerStarted)
        if (Writer* w = writer()) w->cancel(get_filePath());
    return writeRecord(root_, path_, name_, get_filePath(), text) ? FLUSHED : PENDING;
}

bool SharedObject::flushInBackground() {
    if (data_->is_null() || (data_->is_object() && data_->empty())) return true;
    if (!writable()) return false;
    String text = SaveEncoding::encode(*data_);
    Writer* w = writer();
    if (!w) return writeRecord(root_, path_, name_, get_filePath(), text);
    writerStarted = true;
    w->post({get_filePath(), root_, path_, name_, std::move(text)});
    return true;
}

void SharedObject::clear() {
    *data_ = Dynamic::object();
    if (writerStarted)
        if (Writer* w = writer()) w->cancel(get_filePath());
    int err = 0;
    Fd dir(openRecordFolder(root_, path_, false, err));
    if (!dir) return;
    String file = name_ + ".json";
    if (damagedInPlace_) return;  // the damaged file stays where it is
    if (::unlinkat(dir.get(), file.c_str(), 0) != 0 && errno != ENOENT)
        VX_TRACE("SharedObject", "clear",
                 "Save record " + get_filePath() + " not deleted: " + errnoText(errno));
}

Int SharedObject::get_size() const {
    if (!data_->is_object() || data_->empty()) return 0;
    return static_cast<Int>(SaveEncoding::encode(*data_).size());
}

}  // namespace platform
