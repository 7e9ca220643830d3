#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "vexel/group/VxTypedSpriteGroup.h"

namespace vexel {
class VxText;
class VxTimer;
class VxTypeText;
}  // namespace vexel

namespace game {

struct SongTraits;

// The talk overlay before a song: a backdrop fades in, the box opens, each line ":speaker:text"
// types out with the speaker's portrait, a key press advances, and after the last line the
// overlay fades and calls finishThing. The play screen owns it; destroying it cancels its
// timers.
class DialogueBox : public vexel::VxSpriteGroup {
    VX_PROPERTIES(DialogueBox)
public:
    // The full-screen fade behind the box: its colour and size.
    static constexpr uint32_t FADE_COLOR = 0xFFB3DFD8u;
    static platform::Int fadeWidth();
    static platform::Int fadeHeight();

    // The box holds the list it is given (the first argument is not used).
    DialogueBox(platform::Bool talkingRight, std::shared_ptr<std::vector<platform::String>> dialogueList);
    ~DialogueBox() override;

    platform::Ref<vexel::VxSprite> box;
    std::optional<platform::String> curCharacter = platform::String();
    platform::Ref<vexel::VxSprite> dialogue;
    std::shared_ptr<std::vector<platform::String>> dialogueList;
    platform::Ref<vexel::VxTypeText> swagDialogue;
    platform::Ref<vexel::VxText> dropText;
    std::function<void()> finishThing;
    platform::Ref<vexel::VxSprite> boriamor, bf, calyn, borinormal, handSelect, bgFade;
    platform::Bool dialogueOpened = false;
    platform::Bool dialogueStarted = false;
    platform::Bool isEnding = false;

    void update(platform::Float elapsed) override;
    void startDialogue();
    void cleanDialog();
    void destroy() override;

private:
    void cancelTimers();
    std::vector<platform::Ref<vexel::VxTimer>> _timers;
    // The song's own looks of the box, taken when the box is made.
    const SongTraits* traits_;
};

}  // namespace game
