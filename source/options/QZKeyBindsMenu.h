#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string_view>

#include "source/options/OptionPage.h"
#include "vexel/VxCamera.h"
#include "vexel/VxSubState.h"

namespace game {

// One rebindable action: its row label, the name the wait-for-key sub-state is given and
// the save field holding its key name.
struct KeyAction {
    const String* label;
    std::string_view name;
    std::string_view field;
};

// The eight actions in row order: four lanes, then potion, action, screenshot, full screen.
const std::array<KeyAction, 8>& keyActions();
// The action of a name; null for a name that is no action.
const KeyAction* keyAction(std::string_view name);

// The name a captured key is stored under; none for a key the key table has no name for,
// which could never be read back as a binding, so no key-binding page stores it.
std::optional<String> bindableKeyName(Int code);

// The key-binding page: one row per action with the stored key name on a small button
// that opens a WaitingKey, a reset-to-defaults button and a done button. Done and the
// back control write the save and return where the page was opened from.
class QZKeyBindsMenu : public MusicBeatState {
    VX_CLASS_NAME(QZKeyBindsMenu, "QZKeyBindsMenu");
    VX_PROPERTIES(QZKeyBindsMenu)
public:
    // Notices shown in the bottom band, in English for a language that lacks their keys
    // (keySavedUnknown, keyRefused, keyUnknown, keyShared). Each %s takes a name.
    static inline const String UNKNOWN_SAVED = "The saved key of %s is no key name: bind it again";
    static inline const String REFUSED = "That key cannot be bound";
    static inline const String UNKNOWN_KEY = "That key has no name and was not bound";
    static inline const String SHARED = "%s is also bound to %s";
    // The language's text of a notice, or its English one.
    static const String& noticeText(const String& translated, const String& english);

    // fromMainMenu: the origin code (0 hub, 1 main menu, 2 first-launch screen).
    explicit QZKeyBindsMenu(Int fromMainMenu = optionPage::FROM_HUB);
    ~QZKeyBindsMenu() override;

    Ref<vexel::VxCamera> camOptions;
    Ref<vexel::VxCamera> camMenu;
    Ref<vexel::VxCamera> camTransition;
    Int fromMainMenu = optionPage::FROM_HUB;

    void create() override;
    void update(Float elapsed) override;
    void destroy() override;

    // The row buttons, in row order.
    const std::array<WidgetButton*, 8>& rowButtons() const { return _rows; }
    WidgetButton* resetButton() const { return _reset; }
    WidgetButton* doneButton() const { return _done; }
    // The notice line's text.
    const String& notice() const;
    void setNotice(const String& text);

    void pressRow(size_t row);
    void resetBinds();
    void leave(Bool byDone);

private:
    std::array<WidgetButton*, 8> _rows{};
    WidgetButton* _reset = nullptr;
    WidgetButton* _done = nullptr;
    Ref<vexel::VxText> _notice;
};

// Waits for the next key after a row press: Escape cancels, the arrows, Enter, Control
// and Alt are refused, any other key's name is stored in the action's save field (in
// memory) and put back on the row's label.
class WaitingKey : public vexel::VxSubState {
    VX_CLASS_NAME(WaitingKey, "WaitingKey");
    VX_PROPERTIES(WaitingKey)
public:
    // The keys that are no answer.
    static const std::array<Int, 7>& refusedKeys();

    WaitingKey(Ref<vexel::VxText> dalabel, String daControl);
    ~WaitingKey() override;

    String daControl;
    Ref<vexel::VxText> dalabel;
    // Told the notices: a refused or nameless key, a key shared with other actions.
    std::function<void(const String&)> notify;

    void update(Float elapsed) override;
    void close() override;
};

}  // namespace game
