#pragma once

#include <functional>
#include <optional>

#include "source/states/MusicBeatSubstate.h"

namespace vexel {
class VxButton;
class VxSprite;
}  // namespace vexel

namespace game {

using platform::Bool;
using platform::Ref;
using platform::String;

// A modal yes/no box opened as a sub-state over a screen: a rounded grey panel with a black
// rim, a centred message and two buttons. A click runs that button's callback (if any) and
// closes the prompt; the screen below does not update meanwhile. With goAnyway the accept
// callback runs as the prompt opens and nothing is shown.
class Prompt : public MusicBeatSubstate {
    VX_CLASS_NAME(Prompt, "Prompt");
    VX_PROPERTIES(Prompt)
public:
    using Action = std::function<void()>;

    // A missing message shows as empty text, missing labels as "OK" and "CANCEL".
    explicit Prompt(std::optional<String> text = String(), Int defaultSelected = 0,
                    Action okCallback = nullptr, Action cancelCallback = nullptr,
                    Bool acceptOnDefault = false, std::optional<String> option1 = std::nullopt,
                    std::optional<String> option2 = std::nullopt);
    ~Prompt() override;

    // Given by the owner; the prompt does not read it.
    Int selected = 0;
    Action okc;
    Action cancelc;
    String theText;
    Bool goAnyway = false;
    // The grey face (300 by 150) and the black rim behind it (304 by 154).
    Ref<vexel::VxSprite> panel;
    Ref<vexel::VxSprite> panelbg;
    Ref<vexel::VxButton> buttonAccept;
    Ref<vexel::VxButton> buttonNo;
    Int cornerSize = 10;

    void create() override;

    // The sprite's graphic becomes a bitmap of its own, w by h in the colour, with its four
    // corners rounded.
    void makeSelectorGraphic(vexel::VxSprite& sprite, Int w, Int h, uint32_t color);
    // Clears nothing: paints the seven rows of one rounded corner in the colour.
    void drawCircleCornerOnSelector(vexel::VxSprite& sprite, Bool right, Bool bottom, uint32_t color);
};

}  // namespace game
