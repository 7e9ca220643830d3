/*
 * Shows chat lines as pairs of a dark strip and a text that stack upwards and fade on their own.
 * addLine() builds and measures the pair, lifts the whole group, hides the score line for a while
 * and starts the fades. Each fade holds a reference to the tween list and removes itself from it
 * on completion, so that list must outlive the fades. The member functions pass their own group
 * and list to the static versions.
 */
#include "source/play/ChatOverlay.h"

#include <algorithm>
#include <cmath>

#include "source/data/SaveValue.h"
#include "source/shell/ShadowText.h"
#include "source/shell/TextFormat.h"
#include "vexel/VxG.h"
#include "vexel/VxSprite.h"
#include "vexel/group/VxTypedSpriteGroup.h"
#include "vexel/text/VxText.h"
#include "vexel/tweens/VxEase.h"
#include "vexel/tweens/VxTween.h"
#include "vexel/tweens/misc/VarTween.h"
#include "vexel/util/VxTimer.h"

namespace game {

ChatOverlay::ChatOverlay() : chatGroup(platform::makeRef<vexel::VxTypedSpriteGroup<vexel::VxSprite>>(0, 0)) {}

// Defined here because the header only forward-declares the types its Ref members release.
ChatOverlay::~ChatOverlay() = default;

String ChatOverlay::lineAt(const std::vector<String>& lines, Int index) {
    return index >= 0 && size_t(index) < lines.size() ? lines[size_t(index)] : String();
}

String ChatOverlay::clampUtf8(const String& text, size_t bytes) {
    if (text.size() <= bytes) return text;
    // Cutting "aé" (61 C3 A9) at 2 bytes lands on A9, a continuation byte, so the cut moves back
    // to C3 and leaves "a". Reading text[cut] is in range because the text is longer than the
    // limit.
    size_t cut = bytes;
    // Back off continuation bytes (10xxxxxx) to the start of the character they belong to.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    return text.substr(0, cut);
}

void ChatOverlay::addChatMessage(const std::optional<String>& message) {
    if (chatGroup) addLine(*chatGroup, chatTweens, scoreTimer.get(), scoreTxt, message);
}

void ChatOverlay::addLine(vexel::VxTypedSpriteGroup<vexel::VxSprite>& group,
                          std::vector<Ref<vexel::VxTween>>& tweens, vexel::VxTimer* scoreTimer,
                          const Ref<vexel::VxText>& scoreTxt, const std::optional<String>& message) {
    using vexel::VxG;
    auto text = platform::makeRef<vexel::VxText>(4, 0, VxG::width * 0.55,
                                                 clampUtf8(message.value_or(String()), MAX_LINE_BYTES), 24);
    shadowText(*text, 24, 2.4, "left");
    text->antialiasing = false;
    // Must come before the hitbox update and the measuring below, so the strip fits the text as
    // shown.
    TextFormat::formatText(text.get());
    text->updateHitbox();

    auto strip = platform::makeRef<vexel::VxSprite>(0, 0);
    // Rounded to whole pixels, and at least 1 wide so an empty line still gets a strip.
    const Int stripW = std::max<Int>(1, Int(std::floor(text->get_width() + 0.5)));
    const Int stripH = Int(std::floor(text->get_height() + 0.5)) + 4;
    strip->makeGraphic(stripW, stripH, 0xFF000000u);
    strip->set_alpha(0.5);

    // The new pair starts with its top at BOTTOM and is lifted along with the older lines. With a
    // strip 34 high, its top ends at 560 and its bottom at 594, and the line before it moves from
    // 560 to 526.
    text->set_y(BOTTOM);
    strip->set_y(text->y);
    group.add(strip);
    group.add(text);
    const Float rise = strip->get_height();
    for (const Ref<vexel::VxSprite>& s : group.get_members())
        if (s) s->set_y(s->y - rise);

    if (!SaveValue::flag("downscroll") && scoreTxt) {
        vexel::VxTween::cancelTweensOf(scoreTxt);
        vexel::VxTweenOptions hide;
        hide.ease = vexel::VxEase::expoOut;
        vexel::VxTween::tween(scoreTxt, {{"alpha", 0}}, 0.1, &hide);
        if (scoreTimer) {
            // Each new line restarts the wait, so the score returns five seconds after the latest
            // one, when that line's fade (4 + 1 seconds) ends.
            if (!scoreTimer->finished) scoreTimer->cancel();
            // The callback holds its own reference, so the score text stays alive until the timer
            // lets go of it.
            Ref<vexel::VxText> score = scoreTxt;
            scoreTimer->start(5, [score](vexel::VxTimer*) {
                vexel::VxTween::cancelTweensOf(score);
                vexel::VxTweenOptions show;
                show.ease = vexel::VxEase::expoOut;
                vexel::VxTween::tween(score, {{"alpha", 1}}, 1, &show);
            });
        }
    }

    for (const Ref<vexel::VxSprite>& s : {Ref<vexel::VxSprite>(strip), Ref<vexel::VxSprite>(text)}) {
        vexel::VxTweenOptions fade;
        fade.ease = vexel::VxEase::smootherStepInOut;
        fade.startDelay = 4;
        fade.onComplete = [&tweens](vexel::VxTween* t) {
            std::erase_if(tweens, [t](const Ref<vexel::VxTween>& held) { return held.get() == t; });
        };
        tweens.push_back(vexel::VxTween::tween(s, {{"alpha", 0}}, 1, &fade));
    }
}

void ChatOverlay::completeFades() {
    if (chatGroup) completeFades(*chatGroup);
}

void ChatOverlay::completeFades(vexel::VxTypedSpriteGroup<vexel::VxSprite>& group) {
    // The members are copied: a completing tween edits the tween list, not the group.
    const std::vector<Ref<vexel::VxSprite>> members = group.get_members();
    for (const Ref<vexel::VxSprite>& s : members) {
        if (!s) continue;
        vexel::VxTween::completeTweensOf(s);
        // A fade still in its four-second wait ends without writing its value: the line
        // takes the end of its fade here.
        s->set_alpha(0);
    }
}

void ChatOverlay::clear() {
    // Cancelled rather than completed: the completion handler erases from this same list, which
    // would break the loop walking it.
    for (const Ref<vexel::VxTween>& t : chatTweens)
        if (t) t->cancel();
    chatTweens.clear();
    if (scoreTimer) scoreTimer->cancel();
}

}  // namespace game
