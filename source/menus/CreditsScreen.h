#pragma once

#include "source/menus/WidgetButtonFwd.h"
#include "source/states/MusicBeatState.h"
#include "vexel/addons/display/VxBackdrop.h"
#include "vexel/text/VxText.h"

namespace game {

using platform::Bool;
using platform::String;

// What both credits rolls share: the tinted tiled background, the credits music, the logo
// riding 90 pixels above the text, the speed keys (SPACE, CONTROL, SHIFT and DOWN double the
// speed each; UP rolls back) and the ways out.
class CreditsScreen : public MusicBeatState {
    VX_CLASS_NAME(CreditsScreen, "CreditsScreen");
    VX_PROPERTIES(CreditsScreen)
public:
    static constexpr Float TEXT_SPEED = 30;
    static constexpr Float BACKDROP_SPEED = 15;

    ~CreditsScreen() override;

    Ref<vexel::VxBackdrop> sculkBG;
    Ref<vexel::VxSprite> logoBl;
    Ref<vexel::VxText> creditText;
    // The back button was used.
    Bool selectedSomethin = false;
    // Left empty by these screens.
    Ref<vexel::VxSprite> bg;
    Ref<WidgetButton> backButton;

    void create() override;
    void update(Float elapsed) override;

    // The text of a credits file of the default asset paths ("data/<name>.txt"), or none
    // when no asset root holds it.
    static std::optional<String> readCredits(const String& name);
    // The back button's callback: "confirmMenu" once, then the main menu.
    void leaveByButton();

protected:
    CreditsScreen();
    virtual String creditsText() = 0;
    // UP is ignored while the logo is still below the screen.
    virtual Bool stopsAtStart() const = 0;
    // Where the roll's end and ESCAPE lead.
    virtual Ref<vexel::VxState> afterRoll() = 0;

private:
    // The switch is asked for once; the condition holds on every later frame too.
    Bool _leaving = false;
};

}  // namespace game
