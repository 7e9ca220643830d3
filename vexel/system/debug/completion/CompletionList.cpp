/*
 * Turns a source list into a scrolling window of rows. show stores the source, set_filter derives
 * the matching items from it, setItems puts selection and window back to the top, and
 * updateEntries passes labels, highlight and scroll position on to the child sprites. The rows are
 * made once; scrolling only moves lowerVisibleIndex and upperVisibleIndex and relabels them. Keys
 * arrive through a stage listener and are ignored while the list is hidden.
 */
#include "vexel/system/debug/completion/CompletionList.h"

#include <algorithm>

#include "platform/app/Application.h"
#include "vexel/math/VxMath.h"

namespace vexel {

namespace {

constexpr uint32_t KEY_ENTER = 13;
constexpr uint32_t KEY_ESCAPE = 27;
constexpr uint32_t KEY_UP = 38;
constexpr uint32_t KEY_DOWN = 40;

// Changes ASCII letters only; other bytes stay as they are, so accented letters match only in the
// same case.
String lower(String s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return s;
}

// A prefix longer than s compares unequal, and position 0 is valid even in an empty string, so
// compare does not throw.
bool startsWith(const String& s, const String& prefix) { return s.compare(0, prefix.size(), prefix) == 0; }

}  // namespace

CompletionList::CompletionList(Int capacity) {
    visible = false;
    // A capacity of 6 gives a window of rows 0 to 5 and a height of 120.
    upperVisibleIndex = capacity - 1;
    actualHeight = capacity * CompletionListEntry::HEIGHT;
    createPopupEntries(capacity);
    createScrollBar();
    updateSelectedItem();
    if (platform::Application* app = platform::Application::current()) {
        app->stage().addEventListener(
            platform::KeyboardEvent::KEY_DOWN, [this](platform::Event& e) { onKeyDown(e); }, 0, this);
        _keyStage.reset(&app->stage());
    }
}

// The key listener lives as long as the list (it would otherwise outlive it).
CompletionList::~CompletionList() {
    if (platform::Stage* stage = _keyStage.get())
        stage->removeEventListener(platform::KeyboardEvent::KEY_DOWN, this);
}

void CompletionList::createPopupEntries(Int amount) {
    for (Int i = 0; i < amount; ++i) {
        auto entry = makeRef<CompletionListEntry>();
        entries.push_back(entry);
        addChild(entry);
        entry->set_y(i * CompletionListEntry::HEIGHT);
    }
}

void CompletionList::createScrollBar() {
    scrollBar = makeRef<CompletionListScrollBar>(CompletionListEntry::WIDTH, 0, 5, actualHeight);
    addChild(scrollBar);
}

// [SECTION] Showing and filtering

void CompletionList::show(Float x, const std::vector<String>& newItems) {
    // Set before filtering, because an empty source can make setItems call close, and the list
    // must then end up hidden.
    visible = true;
    set_x(x);
    originalItems = newItems;
    set_filter(String());
    updateEntries();
}

void CompletionList::close() {
    if (_closing) return;
    _closing = true;
    visible = false;
    // set_filter skips an equal value, so after a plain close the empty filter of the next show
    // counts as a change and refills the list.
    set_filter(std::nullopt);
    _closing = false;
    if (closed) closed();
}

const std::optional<String>& CompletionList::set_filter(const std::optional<String>& filter) {
    if (filter == _filter) return _filter;
    // When nothing matches, setItems closes the list in here, and the new filter is still stored
    // afterwards.
    setItems(filterItems(filter));
    _filter = filter;
    return _filter;
}

void CompletionList::setItems(const std::optional<std::vector<String>>& newItems) {
    if (!newItems) return;
    if (newItems->empty()) close();
    items = newItems;
    selectedIndex = 0;
    lowerVisibleIndex = 0;
    upperVisibleIndex = Int(entries.size()) - 1;
    updateEntries();
}

std::vector<String> CompletionList::filterItems(const std::optional<String>& filter) const {
    // An empty filter is found in every item and keeps them all. Only this match ignores case:
    // sortItems gets the filter as typed.
    const String f = lower(filter.value_or(String()));
    std::vector<String> out;
    if (originalItems)
        for (const String& item : *originalItems)
            if (lower(item).find(f) != String::npos) out.push_back(item);
    return sortItems(filter.value_or(String()), out);
}

std::vector<String>& CompletionList::sortItems(const String& filter, std::vector<String>& list) {
    if (filter.empty()) return list;
    // For "vis" the order is visible (2), _visible (1), isVisible (0). Equal ranks go by length,
    // and the stable sort leaves full ties in source order.
    std::stable_sort(list.begin(), list.end(), [&filter](const String& a, const String& b) {
        const Int ea = startsWithExt(a, filter), eb = startsWithExt(b, filter);
        if (ea != eb) return ea > eb;
        return a.size() < b.size();
    });
    return list;
}

Int CompletionList::startsWithExt(const String& s, const String& prefix) {
    if (startsWith(s, prefix)) return 2;
    // A name of underscores alone gives npos and one without leading underscores gives 0; neither
    // has a second start to test.
    const size_t first = s.find_first_not_of('_');
    if (first != 0 && first != String::npos && startsWith(s.substr(first), prefix)) return 1;
    return 0;
}

// [SECTION] Selection

Int CompletionList::bound(Int index) const {
    const Int count = items ? Int(items->size()) : 0;
    return Int(VxMath::bound(index, 0.0, Float(count - 1)));
}

CompletionList::Item CompletionList::itemAt(Int index) const {
    // An index outside the list gives no item: updateLabels turns that into a blank row, and the
    // callbacks receive an empty Item.
    if (!items || index < 0 || size_t(index) >= items->size()) return std::nullopt;
    return (*items)[size_t(index)];
}

void CompletionList::updateIndices(Int modifier) {
    const Int count = items ? Int(items->size()) : 0;
    selectedIndex = bound(selectedIndex + modifier);
    // With 10 items in 4 rows, moving down from 3 to 4 leaves the window 0 to 3, which then shifts
    // to 1 to 4.
    if (VxMath::inBounds(selectedIndex, Float(lowerVisibleIndex), Float(upperVisibleIndex))) return;
    lowerVisibleIndex = bound(lowerVisibleIndex + modifier);
    upperVisibleIndex = bound(upperVisibleIndex + modifier);
    if (upperVisibleIndex - lowerVisibleIndex == count) return;
    if (lowerVisibleIndex == 0)
        upperVisibleIndex = Int(entries.size()) - 1;
    else if (upperVisibleIndex == count - 1)
        lowerVisibleIndex = count - Int(entries.size());
}

void CompletionList::updateEntries() {
    updateLabels();
    updateSelectedItem();
    scrollBar->updateHandle(lowerVisibleIndex, items ? Int(items->size()) : 0, Int(entries.size()));
}

void CompletionList::updateLabels() {
    for (size_t i = 0; i < entries.size(); ++i)
        entries[i]->setItem(itemAt(Int(i) + lowerVisibleIndex).value_or(""));
}

void CompletionList::updateSelectedItem() {
    for (const auto& entry : entries) entry->set_selected(false);
    const Int row = selectedIndex - lowerVisibleIndex;
    if (row >= 0 && size_t(row) < entries.size()) entries[size_t(row)]->set_selected(true);
    // Called on each refresh, even when the selection is the same as before.
    if (selectionChanged) selectionChanged(itemAt(selectedIndex));
}

void CompletionList::onKeyDown(platform::Event& event) {
    if (!visible) return;
    auto* k = dynamic_cast<platform::KeyboardEvent*>(&event);
    if (!k) return;
    switch (k->keyCode) {
        case KEY_ENTER:
            // Has to run before close, whose refiltering resets selectedIndex to 0 and could
            // report another item.
            if (completed) completed(itemAt(selectedIndex));
            close();
            break;
        case KEY_ESCAPE: close(); break;
        case KEY_UP:
            updateIndices(-1);
            updateEntries();
            break;
        case KEY_DOWN:
            updateIndices(1);
            updateEntries();
            break;
        default: updateEntries(); break;
    }
}

}  // namespace vexel
