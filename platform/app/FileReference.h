#pragma once

#include <cstdint>
#include <string_view>

#include "platform/core/EventDispatcher.h"
#include "platform/core/Types.h"

namespace platform {

// A failed file operation: text says what failed and why.
class IOErrorEvent : public Event {
public:
    static constexpr const char* IO_ERROR = "ioError";
    IOErrorEvent(std::string type, String text) : Event(std::move(type)), text(std::move(text)) {}
    String text;
};

// Saves text as a file the user picks in the file dialog (FileDialog::current, which
// starts in the documents folder). Events come on the main thread on a later frame:
// "complete" once the file is written, "cancel" when the user closed the dialog, "ioError"
// (an IOErrorEvent with the reason) when the write failed; the file that was there is then
// unchanged. A file that is replaced is kept beside it as <name>.bak.
class FileReference : public EventDispatcher {
public:
    static constexpr const char* CANCEL = "cancel";
    // Longest proposed name, in bytes.
    static constexpr size_t MAX_NAME_BYTES = 128;

    FileReference() = default;
    ~FileReference() override;

    // Opens the dialog proposing defaultFileName (made safe by safeFileName). A second
    // save while one runs replaces it: the first one's answer is dropped.
    void save(const String& data, const String& defaultFileName = String());

    // The file written by the last save that completed ("" before).
    const String& get_name() const { return written_; }

    // A single file name from any text: path separators, control characters, ".." and
    // leading dots are dropped, the length is bounded (on a UTF-8 boundary); "chart.json"
    // when nothing is left, "chart" before an extension given alone.
    static String safeFileName(std::string_view name);

private:
    void answered(uint64_t ticket, const String* path);

    String data_;
    String written_;
    uint64_t ticket_ = 0;
};

}  // namespace platform
