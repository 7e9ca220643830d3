#pragma once

#include <optional>
#include <vector>

#include "platform/core/RefCounted.h"
#include "platform/core/Types.h"

namespace vexel {
class VxSprite;
class VxText;
class VxTimer;
class VxTween;
template <class T>
class VxTypedSpriteGroup;
}  // namespace vexel

namespace game {

using platform::Float;
using platform::Int;
using platform::Ref;
using platform::String;

// The play screen's text chat: each line sits at the bottom left on a half-transparent
// black strip, pushes the older lines up by its own height, stays four seconds and fades
// out in one. Lines are never removed; a faded line stays in the group at alpha 0. While
// "downscroll" is off a line hides the score line, which returns five seconds after the
// last one. Colour tags in a line are shown as colours (unknown tags stay literal text).
class ChatOverlay {
public:
    // Bottom edge of the newest line.
    static constexpr Float BOTTOM = 594;
    // Longer lines are cut (at a character boundary) before their tags are read, so a
    // line from a data file costs a bounded amount of work.
    static constexpr size_t MAX_LINE_BYTES = 2048;

    // The group (drawn by the menu camera) holds every line: the strip, then the text.
    Ref<vexel::VxTypedSpriteGroup<vexel::VxSprite>> chatGroup;
    // The fades still running, strip then text per line; each leaves when it completes.
    std::vector<Ref<vexel::VxTween>> chatTweens;
    // Brings the score line back; the screen makes it. None: the score line is left alone.
    Ref<vexel::VxTimer> scoreTimer;
    // The score line that shares the bottom of the screen; may be none.
    Ref<vexel::VxText> scoreTxt;

    // Makes its own group at (0, 0) when none is given.
    ChatOverlay();
    ~ChatOverlay();
    ChatOverlay(const ChatOverlay&) = delete;
    ChatOverlay& operator=(const ChatOverlay&) = delete;

    // Adds one line; none or empty is an empty line.
    void addChatMessage(const std::optional<String>& message);
    // Every running tween of every member completes at once and the lines take alpha 0.
    void completeFades();
    // Cancels the fades and the score timer (the screen is going).
    void clear();

    // The same on pieces another owner keeps (the play screen's HUD); `tweens` must live as
    // long as the fades it is handed.
    static void addLine(vexel::VxTypedSpriteGroup<vexel::VxSprite>& group,
                        std::vector<Ref<vexel::VxTween>>& tweens, vexel::VxTimer* scoreTimer,
                        const Ref<vexel::VxText>& scoreTxt, const std::optional<String>& message);
    static void completeFades(vexel::VxTypedSpriteGroup<vexel::VxSprite>& group);

    // The line at index, or an empty string when the index is outside the list.
    static String lineAt(const std::vector<String>& lines, Int index);
    // Cuts a text to at most `bytes` bytes without splitting a UTF-8 character.
    static String clampUtf8(const String& text, size_t bytes);
};

}  // namespace game
