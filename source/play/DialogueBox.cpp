/*
 * Runs the talk before a song as a small chain of states driven from update. When the opening
 * animation ends, the first line is typed once, and from then on each key press drops the front
 * line and types the next. cleanDialog rewrites the front entry in place into its bare text and
 * sets the speaker, and startDialogue types that text and picks the portrait. A press on the last
 * line starts two timers, one fading the parts and one calling finishThing and then kill. The
 * timers hold raw pointers into this object, so they must be cancelled before it goes.
 */
#include "source/play/DialogueBox.h"

#include "source/data/SongTraits.h"

#include <algorithm>
#include <cctype>

#include "platform/core/Ascii.h"
#include "platform/core/Num.h"
#include "source/data/Song.h"
#include "source/play/PlayState.h"
#include "source/shell/Paths.h"
#include "vexel/VxG.h"
#include "vexel/addons/text/VxTypeText.h"
#include "vexel/animation/VxAnimation.h"
#include "vexel/animation/VxAnimationController.h"
#include "vexel/input/keyboard/VxKeyboard.h"
#include "vexel/system/VxSound.h"
#include "vexel/system/frontEnds/SoundFrontEnd.h"
#include "vexel/text/VxText.h"
#include "vexel/util/VxPropertyRegistry.h"
#include "vexel/util/VxTimer.h"

namespace game {

using platform::Float;
using platform::Ref;
using platform::String;

namespace {

using platform::ascii::lower;

String songName() { return PlayState::SONG ? lower(PlayState::SONG->get_song()) : String(); }

// The look of the box is the game's to choose: invisible stand-ins that carry the
// animations the logic plays, so that every step is safe.
Ref<vexel::VxSprite> placeholder(std::initializer_list<const char*> animations, bool visible) {
    // One transparent pixel with one-frame animations that do not loop, so an animation such as
    // "normalOpen" can finish and let the logic move on.
    auto s = platform::makeRef<vexel::VxSprite>(0, 0);
    s->makeGraphic(1, 1, 0x00000000u);
    for (const char* name : animations) s->animation->add(name, std::vector<platform::Int>{0}, 24, false);
    s->set_visible(visible);
    return s;
}

// Character codes 9 to 13 are tab, line feed, vertical tab, form feed and carriage return.
bool isSpace(char c) { return c == ' ' || (c >= 9 && c <= 13); }

}  // namespace

// At a game size of 1280 by 720 the backdrop is 1664 by 936; placed at -200, -200 it reaches to
// 1464 and 736, past the right and bottom edges.
platform::Int DialogueBox::fadeWidth() { return platform::num::toInt(vexel::VxG::width * 1.3); }

platform::Int DialogueBox::fadeHeight() { return platform::num::toInt(vexel::VxG::height * 1.3); }

// Parts are added from back to front. With no song loaded the name is empty, and the traits are
// looked up by that empty name. traits_ keeps only an address, so the traits must outlive the box.
DialogueBox::DialogueBox(platform::Bool, std::shared_ptr<std::vector<String>> list)
    : vexel::VxSpriteGroup(0, 0), traits_(&SongTraits::of(songName())) {
    bgFade = platform::makeRef<vexel::VxSprite>(-200, -200);
    bgFade->makeGraphic(fadeWidth(), fadeHeight(), FADE_COLOR);
    bgFade->scrollFactor->set(0, 0);
    bgFade->set_alpha(0);
    add(bgFade);

    auto fadeIn = platform::makeRef<vexel::VxTimer>();
    vexel::VxSprite* fade = bgFade.get();
    // Five steps of 0.14, one each 0.83 seconds, bring the backdrop from 0 to 0.7 after 4.15
    // seconds; min stops rounding from carrying it past 0.7.
    fadeIn->start(
        0.83, [fade](vexel::VxTimer*) { fade->set_alpha(std::min(0.7, fade->alpha + 0.7 / 5)); }, 5);
    _timers.push_back(fadeIn);

    box = placeholder({"normalOpen", "normal"}, true);
    box->setPosition(-20, 45);
    add(box);
    box->animation->play(String("normalOpen"));
    for (Ref<vexel::VxSprite>* p : {&boriamor, &bf, &calyn, &borinormal}) {
        *p = placeholder({"enter"}, false);
        add(*p);
    }
    handSelect = placeholder({}, false);
    // The shadow of the text: two pixels right of and below swagDialogue, and added before it so
    // that it lies underneath.
    dropText = platform::makeRef<vexel::VxText>(242, 502, 1176, String(), 32);
    dropText->set_color(vexel::VxColor(0xFFD89494u));
    add(dropText);
    swagDialogue = platform::makeRef<vexel::VxTypeText>(240, 500, 1176, String(), 32);
    swagDialogue->set_color(vexel::VxColor(0xFF3F2021u));
    add(swagDialogue);
    dialogue = placeholder({}, false);
    add(dialogue);
    // The later code reads dialogueList without a null check, so a null argument becomes an empty
    // list. A given list is shared: erased and trimmed lines change for its other holders too.
    dialogueList = list ? std::move(list) : std::make_shared<std::vector<String>>();
}

DialogueBox::~DialogueBox() { cancelTimers(); }

// Clearing the list makes a second call harmless, which happens when destroy runs before the
// destructor.
void DialogueBox::cancelTimers() {
    for (const Ref<vexel::VxTimer>& t : _timers)
        if (t) t->cancel();
    _timers.clear();
}

void DialogueBox::update(Float elapsed) {
    // Repeated each frame, because startDialogue can make the portrait visible again.
    if (traits_->dialogueHidesPortrait) boriamor->set_visible(false);
    if (traits_->darkDialogue) {
        boriamor->set_color(vexel::VxColor(0xFF000000u));
        swagDialogue->set_color(vexel::VxColor(0xFFFFFFFFu));
        dropText->set_color(vexel::VxColor(0xFF000000u));
    }
    dropText->set_text(swagDialogue->text);

    const vexel::VxAnimation* current = box->animation->get_curAnim();
    // Playing "normal" makes this test fail from the next frame on, so the box opens once.
    if (current && current->name && *current->name == "normalOpen" && current->finished) {
        box->animation->play(String("normal"));
        dialogueOpened = true;
    }
    if (dialogueOpened && !dialogueStarted) {
        startDialogue();
        dialogueStarted = true;
    }

    // The key query gives -1 when no key went down in this frame. Presses made before the first
    // line has started are ignored.
    if (vexel::VxG::keys && vexel::VxG::keys->firstJustPressed() != -1 && dialogueStarted) {
        remove(dialogue);
        if (vexel::VxG::sound) vexel::VxG::sound->play(Paths::sound("clickText"), 0.8);
        // An empty list ends at the first key press, like a last line.
        const bool last = dialogueList->size() < 2;
        // With two entries left, a press drops the first and types the second; with one left, the
        // line on screen was the last.
        if (last) {
            // Further presses during the fade must not start a second pair of timers, or
            // finishThing would be called twice.
            if (!isEnding) {
                isEnding = true;
                if (traits_->darkDialogue && vexel::VxG::sound && vexel::VxG::sound->music)
                    vexel::VxG::sound->music->fadeOut(2.2, 0);
                auto out = platform::makeRef<vexel::VxTimer>();
                DialogueBox* self = this;
                // Five steps in one second: the box and text lose 0.2 a step, and a backdrop at
                // 0.7 loses 0.14 a step, so they reach about 0 together. The timer that ends the
                // overlay fires at 1.2 seconds, after the last step.
                out->start(
                    0.2,
                    [self](vexel::VxTimer*) {
                        self->box->set_alpha(self->box->alpha - 0.2);
                        self->bgFade->set_alpha(self->bgFade->alpha - 0.7 / 5);
                        self->boriamor->set_visible(false);
                        self->bf->set_visible(false);
                        self->swagDialogue->set_alpha(self->swagDialogue->alpha - 0.2);
                        self->dropText->set_alpha(self->swagDialogue->alpha);
                    },
                    5);
                auto done = platform::makeRef<vexel::VxTimer>();
                done->start(1.2, [self](vexel::VxTimer*) {
                    // finishThing may make the owner let go of the box; this reference keeps it
                    // alive until kill has returned.
                    Ref<DialogueBox> keep(self);
                    if (self->finishThing) self->finishThing();
                    self->kill();
                });
                _timers.push_back(out);
                _timers.push_back(done);
            }
        } else {
            dialogueList->erase(dialogueList->begin());
            startDialogue();
        }
    }
    vexel::VxSpriteGroup::update(elapsed);
}

// Expects the raw line at the front of the list. A speaker that matches no branch, or none at all,
// leaves the portraits as they are.
void DialogueBox::startDialogue() {
    cleanDialog();
    swagDialogue->resetText(dialogueList->empty() ? String() : dialogueList->front());
    swagDialogue->start(0.04, true);
    // "enter" plays only for a hidden portrait, so two lines in a row by one speaker do not
    // restart it.
    auto show = [](vexel::VxSprite& p) {
        if (!p.visible) {
            p.set_visible(true);
            p.animation->play(String("enter"), true);
        }
    };
    const String who = curCharacter.value_or("");
    if (who == "calyn") {
        boriamor->set_visible(false);
        bf->set_visible(false);
        borinormal->set_visible(false);
        show(*calyn);
    } else if (who == "bf") {
        boriamor->set_visible(false);
        calyn->set_visible(false);
        borinormal->set_visible(false);
        show(*bf);
    } else if (who == "bori") {
        bf->set_visible(false);
        calyn->set_visible(false);
        borinormal->set_visible(false);
        show(*boriamor);
    } else if (who == "borinor") {
        bf->set_visible(false);
        calyn->set_visible(false);
        show(*borinormal);
    }
}

// Takes ":bf: Hello " to speaker "bf" and text "Hello". The result replaces the entry, so this
// must run once per line: a second pass over "Hello" would find no speaker and cut its first two
// letters.
void DialogueBox::cleanDialog() {
    if (dialogueList->empty()) {
        curCharacter.reset();
        return;
    }
    String& line = dialogueList->front();
    std::vector<String> parts;
    size_t start = 0;
    // The loop goes one past the last character so that the piece after the final colon is stored
    // too.
    for (size_t i = 0; i <= line.size(); ++i)
        if (i == line.size() || line[i] == ':') {
            parts.push_back(line.substr(start, i - start));
            start = i + 1;
        }
    if (parts.size() >= 2)
        curCharacter = parts[1];
    else
        curCharacter.reset();
    // Skips the speaker and the two colons around it: for ":bf:Hi" that is 2 + 2, so the text
    // starts at index 4. Cutting the line itself, not taking parts[2], keeps any colons inside the
    // text.
    const size_t from = (parts.size() >= 2 ? parts[1].size() : 0) + 2;
    String text = from < line.size() ? line.substr(from) : String();
    size_t a = 0, b = text.size();
    while (a < b && isSpace(text[a])) ++a;
    while (b > a && isSpace(text[b - 1])) --b;
    line = text.substr(a, b - a);
}

void DialogueBox::destroy() {
    // The timer callbacks touch the sprites and texts, so they stop before the base class destroys
    // the members.
    cancelTimers();
    vexel::VxSpriteGroup::destroy();
}

const vexel::VxPropertyRegistry& DialogueBox::staticProperties() {
    static const vexel::VxPropertyRegistry r = [] {
        vexel::VxPropertyRegistry reg("DialogueBox", &vexel::VxSpriteGroup::staticProperties(),
                                      &vexel::vxToParent<DialogueBox, vexel::VxSpriteGroup>);
        vexel::VxPropertyRegistry::Builder<DialogueBox>(reg)
            .field("dialogueOpened", &DialogueBox::dialogueOpened)
            .field("dialogueStarted", &DialogueBox::dialogueStarted)
            .field("isEnding", &DialogueBox::isEnding)
            .method("startDialogue", [](DialogueBox& d) { d.startDialogue(); })
            .method("cleanDialog", [](DialogueBox& d) { d.cleanDialog(); });
        return reg;
    }();
    return r;
}

}  // namespace game
