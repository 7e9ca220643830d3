#pragma once

namespace vexel {

// The outcome of writing a save record.
enum class VxSaveStatus {
    SUCCESS,  // written, or nothing to write
    PENDING,  // the platform did not report the record as written
    ERROR,    // the platform raised an error while writing
};

}  // namespace vexel
