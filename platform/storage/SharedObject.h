#pragma once

#include <chrono>
#include <memory>
#include <string_view>

#include "platform/core/DynamicFwd.h"
#include "platform/core/RefCounted.h"
#include "platform/core/Types.h"

namespace platform {

// A save record that lives between runs: one JSON file (see SaveEncoding) per name and
// path, all under one per-user save folder. getLocal hands out one object per name and
// path for the whole run; every object handed out is written again when the application
// exits (and by flushAll, for programs without an Application).
//
// Files: <save folder>/<name>.json, or <save folder>/<path>/<name>.json when a path is
// given. Writes go to a temporary file that is synced and then renamed over the record,
// so a crash leaves either the old or the new record. A record file that cannot be read
// back is moved aside (<name>.json.damaged, -2, -3, ...) and never overwritten.
class SharedObject : public RefCounted {
public:
    enum FlushStatus { FLUSHED = 0, PENDING = 1 };

    // Throws Error("Error #2134: Cannot create SharedObject.") for a name or path that is
    // refused (see isValidName); a refused pair touches no file. An empty path means none.
    static Ref<SharedObject> getLocal(const String& name, const String& localPath = "");

    // Names and paths are single folder entries: not empty (an empty path means none),
    // not "." or "..", and without '/', control characters, space or any of
    // " ~ % & \ ; : ' , < > ? # |
    static bool isValidName(std::string_view name);

    // Writes every object handed out that has fields, then waits for the background writes.
    static void flushAll();
    // Waits until every background write has finished.
    static void waitForWrites();
    // The same for at most `limit` (the crash path, which must end): whether they all finished.
    static bool waitForWrites(std::chrono::milliseconds limit);

    // The folder under which records are kept. By default $PELLOX_SAVE_DIR, else
    // $XDG_DATA_HOME/pellox, else ~/.local/share/pellox. Setting it forgets the objects
    // handed out so far (each still writes to its own folder when flushed).
    static void setSaveRoot(const String& folder);
    static String get_saveRoot();

    ~SharedObject() override;

    // The record's fields (a record unless the caller stores something else in it; only a
    // record is written).
    Dynamic& data() { return *data_; }
    const Dynamic& data() const { return *data_; }

    // Writes data. A record without fields is not written (the stored copy stays as it
    // is) and counts as written. A failed write gives PENDING and a trace line. The
    // minimum disk space is not needed by this store and is ignored.
    FlushStatus flush(Int minDiskSpace = 0);
    // Encodes data now and writes it on the save thread, returning at once; a write of this
    // record still waiting for the thread is replaced. A failed write leaves the stored copy
    // as it was and gives a trace line. False (with a trace line) when flush would refuse.
    // flush, clear, a later read of the file and flushAll wait for it.
    bool flushInBackground();
    // Waits until the background write of this record (if any) has finished.
    void waitForWrite() const;
    // Deletes the stored copy and starts a new, empty record.
    void clear();
    // Bytes the record takes when written; 0 without fields.
    Int get_size() const;

    const String& get_name() const { return name_; }
    const String& get_localPath() const { return path_; }
    // The record's file.
    String get_filePath() const;

private:
    SharedObject(String folder, String name, String path);
    void load();
    bool writable() const;

    std::unique_ptr<Dynamic> data_;
    String root_;  // the save folder when the object was made
    String name_;
    String path_;
    bool damagedInPlace_ = false;  // a damaged file could not be moved aside
};

}  // namespace platform
