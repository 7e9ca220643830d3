/*
 * Writes text to a path chosen in the file dialog and reports the outcome as an event. save keeps
 * the text, enters the object in pending under a new ticket and starts the dialog; the callback
 * looks the ticket up, removes the entry and calls answered, which writes the file. The entry
 * holds a reference, so the object survives until its answer even if the caller lets go of it.
 */
#include "platform/app/FileReference.h"

#include <map>
#include <optional>

#include "platform/app/FileDialog.h"
#include "platform/core/Trace.h"
#include "platform/storage/AtomicFile.h"

namespace platform {

namespace {

// Saves waiting for their dialog's answer, by ticket. The dialog may run on another thread,
// so it carries only the ticket; the object stays here, on the main thread.
std::map<uint64_t, Ref<FileReference>>& pending() {
    static std::map<uint64_t, Ref<FileReference>> saves;
    return saves;
}
// Incremented before use, so tickets start at 1 and a ticket_ of 0 means that no save is waiting.
uint64_t nextTicket = 0;

}  // namespace

FileReference::~FileReference() = default;

String FileReference::safeFileName(std::string_view name) {
    String out;
    for (unsigned char c : name) {
        if (c < 0x20 || c == 0x7F || c == '/' || c == '\\' || c == ':') continue;
        out.push_back(char(c));
    }
    // Runs after the separators are gone, because "./." turns into ".." only then.
    for (size_t at; (at = out.find("..")) != String::npos;) out.erase(at, 2);
    // Only an extension (".json"): the name before it is missing, not hidden.
    if (out.size() > 1 && out[0] == '.' && out.find('.', 1) == String::npos) return "chart" + out;
    const size_t first = out.find_first_not_of(". ");
    out.erase(0, first == String::npos ? out.size() : first);
    if (out.size() > MAX_NAME_BYTES) {
        // If the byte at the cut continues a UTF-8 character, the cut moves back to its lead byte:
        // a two-byte character at 127 and 128 gives 127.
        size_t cut = MAX_NAME_BYTES;
        while (cut > 0 && (static_cast<unsigned char>(out[cut]) & 0xC0) == 0x80) --cut;
        out.resize(cut);
    }
    return out.empty() ? String("chart.json") : out;
}

void FileReference::save(const String& data, const String& defaultFileName) {
    if (ticket_) pending().erase(ticket_);
    data_ = data;
    ticket_ = ++nextTicket;
    pending()[ticket_] = Ref<FileReference>(this);
    const uint64_t ticket = ticket_;
    FileDialog::current().browse(FileDialog::Type::SAVE, "*.json", documentsDirectory(),
                                 safeFileName(defaultFileName), nullptr,
                                 [ticket](std::optional<String> path) {
                                     auto found = pending().find(ticket);
                                     if (found == pending().end()) return;
                                     // Taken before the erase, which may drop the last other
                                     // reference; answered would then run on a destroyed object.
                                     Ref<FileReference> self = found->second;
                                     pending().erase(found);
                                     self->answered(ticket, path ? &*path : nullptr);
                                 });
}

void FileReference::answered(uint64_t ticket, const String* path) {
    if (ticket != ticket_) return;
    // Ticket and text are cleared before any event goes out, so a listener can call save again
    // without its new state being wiped.
    ticket_ = 0;
    const String data = std::move(data_);
    data_.clear();
    if (!path) {
        dispatch(CANCEL);
        return;
    }
    AtomicWriteOptions options;
    options.keepBackup = true;
    const AtomicWriteResult written = writeFileAtomically(*path, data, options);
    if (!written.ok) {
        VX_TRACE("FileReference", "save", written.message());
        IOErrorEvent event(IOErrorEvent::IO_ERROR, written.message());
        dispatchEvent(event);
        return;
    }
    written_ = *path;
    dispatch(Event::COMPLETE);
}

}  // namespace platform
