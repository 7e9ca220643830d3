#pragma once

#include <vector>

#include "vexel/VxBasic.h"
#include "vexel/math/VxPoint.h"
#include "vexel/math/VxRect.h"
#include "vexel/system/debug/interaction/tools/Tool.h"

namespace vexel {

// Selects game objects: a click selects every visible sprite under the pointer, a drag
// every sprite the rubber band overlaps; CONTROL toggles objects in and out of the
// selection, and a release on empty space clears it (unless CONTROL is held or the band was
// cancelled).
class Pointer : public Tool {
public:
    Tool* init(Interaction* brain) override;
    void update() override;
    void draw() override;

    void calculateSelectionArea();
    void startSelection();
    void cancelSelection();
    void stopSelection(Bool detectItems = true);
    void handleItemAddition(const std::vector<Ref<VxBasic>>& items);
    void updateConsoleSelection() {}

    Bool get_selectionHappening() const { return _selectionHappening; }
    Bool get_selectionCancelled() const { return _selectionCancelled; }
    const VxRect& get_selectionArea() const { return *_selectionArea; }

private:
    Ref<VxPoint> _selectionStartPoint = makeRef<VxPoint>();
    Ref<VxPoint> _selectionEndPoint = makeRef<VxPoint>();
    Bool _selectionHappening = false;
    Bool _selectionCancelled = false;
    Ref<VxRect> _selectionArea = makeRef<VxRect>();
    std::vector<Ref<VxBasic>> _itemsInSelectionArea;
};

}  // namespace vexel
