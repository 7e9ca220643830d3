#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "platform/core/Event.h"
#include "platform/display/Sprite.h"
#include "vexel/VxTypes.h"
#include "vexel/system/debug/completion/CompletionListEntry.h"
#include "vexel/system/debug/completion/CompletionListScrollBar.h"

namespace vexel {

// A pop-up of suggestions for a text field: rows of items filtered by the typed text (in
// any case) and ranked (names that start with it, then names that start with it after
// leading underscores, then the rest; shorter first), with a scroll bar, driven by the
// stage's Up, Down, Enter and Escape keys while shown.
class CompletionList : public platform::Sprite {
public:
    using Item = std::optional<String>;

    explicit CompletionList(Int capacity);
    ~CompletionList() override;

    std::function<void(const Item&)> completed;
    std::function<void(const Item&)> selectionChanged;
    std::function<void()> closed;
    std::optional<std::vector<String>> items;
    std::vector<Ref<CompletionListEntry>> entries;
    std::optional<std::vector<String>> originalItems;
    Int selectedIndex = 0;
    Int lowerVisibleIndex = 0;
    Int upperVisibleIndex = 0;
    Ref<CompletionListScrollBar> scrollBar;
    Int actualHeight = 0;

    void show(Float x, const std::vector<String>& items);
    // The list's bottom edge at y.
    void setY(Float y) { set_y(y - actualHeight); }
    void close();
    const std::optional<String>& get_filter() const { return _filter; }
    const std::optional<String>& set_filter(const std::optional<String>& filter);
    void setItems(const std::optional<std::vector<String>>& items);
    std::vector<String> filterItems(const std::optional<String>& filter) const;
    static std::vector<String>& sortItems(const String& filter, std::vector<String>& items);
    static Int startsWithExt(const String& s, const String& prefix);
    Int bound(Int index) const;
    void updateIndices(Int modifier);
    void updateEntries();
    void updateLabels();
    void updateSelectedItem();
    void createPopupEntries(Int amount);
    void createScrollBar();
    void onKeyDown(platform::Event& event);

private:
    std::optional<String> _filter;
    // Set while close runs: its refiltering may ask to close again (an empty source list),
    // which must not start over.
    Bool _closing = false;
    WeakRef<platform::Stage> _keyStage;

    Item itemAt(Int index) const;
};

}  // namespace vexel
