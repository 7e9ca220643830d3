#pragma once

#include <optional>
#include <string_view>

#include "platform/core/DynamicFwd.h"

namespace vexel {
class VxPropertyRegistry;
}

namespace game {

// The defaults of the game's save record (VxG.save bound to the game's own record).
class QuillexEngineData {
public:
    // Gives every missing setting its default, migrates old language codes and picks a
    // language from the system locale on first use, keeps "fpsCap" in 60..285, clears the
    // retired "chatBind", then refreshes the song clock's timing window, the watermark
    // flag and the frame-rate cap. Does not flush. Without a bound record it does nothing.
    static void initSave();

    // The language code for the record's "language" value: old codes migrated, "_" made
    // "-" unless the language folder has a file of the code as it is. A code is kept only when it names a
    // file of the language folder or has the form of a language tag; anything else (a path, a damaged value)
    // becomes "en-us".
    static platform::String migrateLanguage(const platform::Dynamic& value);
    // The language of the system locale that the language folder has a file for ("de-de"
    // before "de", in the folder's order); "en-us" when none.
    static platform::String pickSystemLanguage();

    static const vexel::VxPropertyRegistry& staticProperties();
};

}  // namespace game
