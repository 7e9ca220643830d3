#pragma once

#include <functional>

#include "vexel/VxState.h"

namespace vexel {

class VxBGSprite;

// A state opened on top of another for pause menus, game-over screens, prompts and
// pop-ups. It keeps its own background colour, drawn over the parent before its members.
class VxSubState : public VxState {
    VX_PROPERTIES(VxSubState)
    // The parent opens and creates its sub-state.
    friend class VxState;

public:
    explicit VxSubState(VxColor bgColor = 0);
    ~VxSubState() override;

    // Called each time the sub-state opens (closes).
    std::function<void()> openCallback;
    std::function<void()> closeCallback;

    // Asks the parent to close this sub-state when it is the parent's open one.
    virtual void close();
    VxColor get_bgColor() override;
    VxColor set_bgColor(VxColor value) override;

    void draw() override;
    void destroy() override;

protected:
    // The state that opened it; it may go before the sub-state does.
    WeakRef<VxState> _parentState;

private:
    // The background in the tile render method.
    Ref<VxBGSprite> _bgSprite;
    VxColor _bgColor = 0;
    // create has run (once, at the first open).
    Bool _created = false;
};

}  // namespace vexel
