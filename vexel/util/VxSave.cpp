/*
 * Binds one platform record at a time and writes it at once or in the background. A successful
 * bind must come first, since writes and erase return false without a shared object. flush and
 * close end in onDone, which runs the callback and then unbinds if close asked for it.
 */
#include "vexel/util/VxSave.h"
#include "platform/storage/SharedObject.h"

namespace vexel {

using platform::SharedObject;

VxSave::VxSave() = default;

VxSave::~VxSave() {
    if (_sharedObject) _sharedObject->waitForWrite();
}

void VxSave::destroy() {
    if (_sharedObject) _sharedObject->waitForWrite();
    _sharedObject = nullptr;
    name.clear();
    path.clear();
    data = nullptr;
    _onComplete = nullptr;
    _closeRequested = false;
}

bool VxSave::bind(const String& name, const String& path) {
    destroy();
    this->name = name;
    this->path = path;
    try {
        _sharedObject = SharedObject::getLocal(name, path);
    } catch (const platform::Error&) {
        destroy();
        return false;
    }
    data = &_sharedObject->data();
    return true;
}

bool VxSave::checkBinding() const { return _sharedObject != nullptr; }

bool VxSave::flush(Int minFileSize, Callback onComplete) {
    if (!checkBinding()) return false;
    _onComplete = std::move(onComplete);
    VxSaveStatus status;
    try {
        status = _sharedObject->flush(minFileSize) == SharedObject::FLUSHED ? VxSaveStatus::SUCCESS
                                                                            : VxSaveStatus::PENDING;
    } catch (const platform::Error&) {
        // The error still goes through onDone, so the callback hears false and a requested close
        // unbinds.
        status = VxSaveStatus::ERROR;
    }
    return onDone(status);
}

// Bypasses onDone, so a callback kept from an earlier flush does not run.
bool VxSave::flushInBackground() {
    if (!checkBinding()) return false;
    try {
        return _sharedObject->flushInBackground();
    } catch (const platform::Error&) {
        return false;
    }
}

bool VxSave::onDone(VxSaveStatus status) {
    if (_onComplete) {
        // The callback may rebind or destroy this save: call a copy.
        Callback callback = _onComplete;
        callback(status == VxSaveStatus::SUCCESS);
    }
    // Read after the callback: if that rebinds, destroy has already cleared the flag and the new
    // record stays bound.
    if (_closeRequested) destroy();
    return status == VxSaveStatus::SUCCESS;
}

bool VxSave::close(Int minFileSize, Callback onComplete) {
    _closeRequested = true;
    return flush(minFileSize, std::move(onComplete));
}

bool VxSave::erase() {
    if (!checkBinding()) return false;
    _sharedObject->clear();
    // Fetched again so that data follows the record held after clear.
    data = &_sharedObject->data();
    return true;
}

}  // namespace vexel
