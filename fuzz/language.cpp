// Language files and the language folder's listing. The input is split at NUL bytes: the
// save's "language" value, then pairs of a file name in the language folder and its text.
// The language page lists the folder and sorts it, and the start-up reads the saved
// language's texts (falling back to en-us): any folder gives rows or none, never a crash.
#include <cstddef>
#include <cstdint>

#include "fuzz/support/Harness.h"
#include "platform/core/Dynamic.h"
#include "source/data/Language.h"
#include "source/options/LanguageMenu.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::startEngine();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<std::string> parts = fuzz::parts(data, size);
    std::vector<std::pair<std::string, std::string>> files;
    for (size_t i = 1; i + 1 < parts.size(); i += 2)
        files.emplace_back("assets/languages/" + parts[i], parts[i + 1]);
    fuzz::textLibrary(files);
    (*vexel::VxG::save->data)["language"] = parts[0];
    std::vector<game::LanguageMenu::Entry> rows = game::LanguageMenu::discover();
    game::LanguageMenu::sortEntries(rows);
    for (const auto& row : rows)
        if (!game::LanguageMenu::isCode(row[0])) std::abort();  // listed codes are safe in paths
    game::Language::regenerateLang();
    platform::Assets::reset();
    return 0;
}
