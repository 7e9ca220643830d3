#pragma once

#include <functional>

#include "platform/core/DynamicFwd.h"
#include "platform/core/RefCounted.h"
#include "vexel/VxTypes.h"
#include "vexel/util/IVxDestroyable.h"
#include "vexel/util/VxSaveStatus.h"

namespace platform {
class SharedObject;
}

namespace vexel {

// A named record that survives between runs. bind attaches it to the platform's shared
// object of a name and path; data is then that object's record itself (not a copy), so
// what is written into *data is what the next flush stores. Unbound, data is null.
class VxSave : public RefCounted, public IVxDestroyable {
public:
    using Callback = std::function<void(bool)>;

    VxSave();
    ~VxSave() override;

    // The bound record's fields; null while unbound. Owned by the shared object, which
    // lives for the whole run.
    Dynamic* data = nullptr;
    String name;
    String path;  // empty: no path

    // Lets the bound record go without writing it, then binds the record of name and
    // path. A name the platform refuses gives false and leaves the save unbound.
    bool bind(const String& name, const String& path = "");
    // Writes the record; the callback (when given) hears whether it was written. False
    // when unbound, and the callback is then neither called nor kept.
    bool flush(Int minFileSize = 0, Callback onComplete = nullptr);
    // Encodes the record now and writes it on the save thread (a pending write of the same
    // record is replaced). Only a refusal is known at once: false when unbound or when the
    // record cannot be written; a failed write is traced and leaves the stored copy as it was.
    // Letting the record go (bind, destroy) waits for the write.
    bool flushInBackground();
    // Writes once more, then unbinds whatever the outcome.
    bool close(Int minFileSize = 0, Callback onComplete = nullptr);
    // Deletes the stored record and starts an empty one.
    bool erase();
    // Unbinds without writing; the stored record is not touched.
    void destroy() override;

protected:
    bool onDone(VxSaveStatus status);
    bool checkBinding() const;

    Ref<platform::SharedObject> _sharedObject;
    Callback _onComplete;
    bool _closeRequested = false;
};

}  // namespace vexel
