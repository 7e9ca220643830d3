#pragma once

#include <array>
#include <functional>
#include <string_view>
#include <vector>

#include "source/options/OptionPage.h"
#include "vexel/VxCamera.h"
#include "vexel/addons/display/shapes/VxShapeBox.h"
#include "vexel/group/VxTypedGroup.h"
#include "vexel/math/VxPoint.h"
#include "vexel/text/VxText.h"

namespace game {

// The language page: every language file of the languages folder, sorted by its name, in
// a list of its own that scrolls by the wheel and a draggable bar. A click marks a row;
// done saves the marked language, reloads the interface texts and returns where the page
// was opened from. A second button forces the Unicode font on every text.
class LanguageMenu : public MusicBeatState {
    VX_CLASS_NAME(LanguageMenu, "LanguageMenu");
    VX_PROPERTIES(LanguageMenu)
public:
    // Code (the file name without its extension), display name, "1" when it needs the
    // Unicode font, else "0".
    using Entry = std::array<String, 3>;
    // Rows the list shows at once.
    static constexpr Int ROWS = 16;

    // fromMainMenu: the origin code (0 hub, 1 main menu, 2 first-launch screen).
    explicit LanguageMenu(Int fromMainMenu = optionPage::FROM_HUB);
    ~LanguageMenu() override;

    Ref<vexel::VxCamera> camMenu, camOptions, camTop, camTransition;
    // The font of the page's own texts.
    String fontUsed;
    std::vector<Entry> langList;
    Ref<vexel::VxTypedGroup<vexel::VxText>> menuItems;
    Ref<vexel::VxShapeBox> selectionBox;
    Ref<vexel::VxSprite> darkDirtBG;
    Ref<vexel::VxSprite> scrollBar;
    Int curSelected = 0;
    Int curLoaded = 0;
    // Entries less the rows shown; negative with fewer entries than rows.
    Float maxScroll = 0;
    Bool selectedSomethin = false;
    Int fromMainMenu = optionPage::FROM_HUB;
    // Each puts the current font back on one text.
    std::vector<std::function<void()>> fontToReload;
    Bool mouseClickScroll = false;
    Float startMousePos = 0;
    Float startBarOffset = 0;

    // A code the page accepts from a file name: letters, digits, "_" and "-", 1 to 32 of
    // them, so that it never changes the path it is joined into.
    static Bool isCode(std::string_view code);
    // The language files of the folder, in listing order. Directories, files whose
    // extension is not "json" (in any case), names that are no code and files that cannot
    // be read or parsed are skipped, the last two with a trace.
    static std::vector<Entry> discover();
    // By upper-cased display name.
    static void sortEntries(std::vector<Entry>& list);

    // The first row shown, in rows (may rest between rows).
    Float get_scroll() const { return _scroll; }
    // Clamps to 0..maxScroll (a negative maxScroll wins), moves the backdrop, the bar and
    // the rows, traces the value and returns it.
    Float set_scroll(Float value);

    void create() override;
    void update(Float elapsed) override;
    void destroy() override;

    WidgetButton* unicodeButton() const { return _unicode; }
    WidgetButton* doneButton() const { return _done; }
    // Click, flip "forceUnicode", pick the font, relabel, re-font every text, flush.
    void toggleUnicode();
    // Save the marked language (when it changed), reload the texts and leave.
    void finish();

private:
    // Track height less the bar's: the range the bar moves over.
    Float barRange() const;
    void placeRows(Float value);
    // The text as the list camera draws it lies under the mouse (in _mouse).
    Bool drawnUnderMouse(vexel::VxText& text);
    void leaveTo(Ref<vexel::VxState> next, Bool fade);

    Float _scroll = 0;
    WidgetButton* _unicode = nullptr;
    WidgetButton* _done = nullptr;
    // Scratch points: the mouse in the list camera, a row's drawn place.
    Ref<vexel::VxPoint> _mouse, _drawn;
};

}  // namespace game
