// The chat line lists of a song (its dialogue file): the text is split into lines as the
// play screen splits it, and the talk box reads each ":speaker:text" line in turn, typing
// it out for a few frames. Any text gives lines and speakers or none, never a crash.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "fuzz/support/Harness.h"
#include "source/play/DialogueBox.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::startGame();
    fuzz::textLibrary({});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto lines = std::make_shared<std::vector<platform::String>>();
    const std::string text(reinterpret_cast<const char*>(data), size);
    size_t start = 0;
    for (;;) {
        const size_t end = text.find('\n', start);
        lines->push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    if (lines->size() > 64) lines->resize(64);
    platform::Ref<game::DialogueBox> box = platform::makeRef<game::DialogueBox>(false, lines);
    while (!lines->empty()) {
        box->startDialogue();
        for (int f = 0; f < 3; ++f) box->update(1.0 / 60);
        lines->erase(lines->begin());
    }
    box->destroy();
    return 0;
}
