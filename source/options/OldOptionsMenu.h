#pragma once

#include <vector>

#include "platform/core/DynamicBox.h"
#include "source/menus/Alphabet.h"
#include "source/options/Options.h"
#include "source/states/MusicBeatState.h"
#include "vexel/group/VxTypedGroup.h"
#include "vexel/text/VxText.h"

namespace game {

// The keyboard-driven option list: three categories in sprite letters, then the options of
// the open one. Left and right step a value option or, elsewhere, the save's "offset"; the
// bottom line shows the offset or the selected value with the description. The save is
// written at the end of an update only when the record changed since the last write.
// No screen of the game opens it; the "--legacy-options" start does.
class OldOptionsMenu : public MusicBeatState {
    VX_CLASS_NAME(OldOptionsMenu, "OldOptionsMenu");
    VX_PROPERTIES(OldOptionsMenu)
public:
    // The list whose create ran last; null once it is gone.
    static OldOptionsMenu* instance;
    // The bottom line of the current list.
    static inline Ref<vexel::VxText> versionLine;

    // The developer start that opens the list from the command line.
    static constexpr const char* FLAG = "--legacy-options";
    static Bool wanted(const std::vector<String>& args);

    OldOptionsMenu();
    ~OldOptionsMenu() override;

    Int curSelected = 0;
    std::vector<Ref<OptionCategory>> options;
    // Input is read only while true (the key-binding sub-state holds it off).
    Bool acceptInput = true;
    String currentDescription;
    Ref<vexel::VxTypedGroup<Alphabet>> grpControls;
    Ref<OptionCategory> currentSelectedCat;
    Ref<vexel::VxSprite> blackBorder;
    Bool isCat = false;

    void create() override;
    void update(Float elapsed) override;
    void destroy() override;

    void changeSelection(Int change = 0);

    // The selected option of the open category; null on the category list.
    Option* selectedOption() const;
    // Save writes made by this list.
    Int get_writes() const { return _writes; }

private:
    Ref<Alphabet> row(const String& text, Int index, Bool centred);
    void categoryRows(Bool centred);
    void rewriteBottomLine();
    void flushIfChanged();

    // The bottom line is built here, so a frame that changes nothing allocates nothing.
    String _line;
    // The record as last written; compared at the end of every update.
    platform::DynamicBox _written;
    Bool _everWritten = false;
    Int _writes = 0;
};

}  // namespace game
