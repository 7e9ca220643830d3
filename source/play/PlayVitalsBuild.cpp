// The vitals' displays: the hotbar with its items, the row the hearts fill, the status icons
// with their texts and the shield's durability bar.
#include <algorithm>

#include "platform/core/Num.h"
#include "source/data/SongTraits.h"
#include "source/play/HudSprites.h"
#include "source/play/PlayState.h"
#include "vexel/VxCamera.h"
#include "vexel/VxCameraList.h"
#include "vexel/VxG.h"
#include "vexel/VxSprite.h"
#include "vexel/group/VxTypedGroup.h"
#include "vexel/math/VxPoint.h"
#include "vexel/text/VxText.h"

namespace game {

using hudSprites::centreX;
using hudSprites::image;
using hudSprites::text;
using hudSprites::widen;
using vexel::VxG;
using vexel::VxSprite;
using vexel::VxText;
using vexel::VxTextBorderStyle;
namespace num = platform::num;

namespace {}  // namespace

// Builds the hotbar first, since buildItems places the slots from its x and y. The returned y is
// the bar's final top edge, so a caller can lay out around it.
Float PlayVitals::buildHotbar(Bool down) {
    hotbar = image(0, 0, "hudTerravox/hotbar");
    widen(*hotbar, 3);
    centreX(*hotbar);
    hotbar->antialiasing = false;
    ctx_.screen.add(hotbar);
    // In down-scroll 20 below the experience bar (at 80), else at the foot of the screen.
    hotbar->y = down ? 80 + 20 : VxG::height - hotbar->height - 6;
    return hotbar->y;
}

// Needs buildHotbar to have run. The slots stand 60 apart, at 9, 69 and 129 from the bar's left
// edge, and are added after the bar so that they draw over it.
void PlayVitals::buildItems(const SongTraits& traits) {
    // The items by song.
    const String firstItem = traits.firstItem;
    // The traits can clear these two flags but not set them, so a flag already false stays false.
    // canTakeDamage guards the classic health in hurt and startHarm; updateHealth does not test
    // it.
    if (traits.noDamage) canTakeDamage = false;
    if (traits.snowballs) canDieFromResetButton = false;
    const String secondItem = traits.secondItem;
    auto item = [](const String& name, Float x, Float y) {
        Ref<VxSprite> s = image(x, y, "hudTerravox/items/" + name);
        // Resizing comes before updateHitbox, so the width and height read later, as in
        // buildDurabilityBar, belong to the 48 pixel item.
        s->setGraphicSize(48);
        s->updateHitbox();
        s->antialiasing = false;
        return s;
    };
    slot1 = item(firstItem, hotbar->x + 9, hotbar->y + 9);
    ctx_.screen.add(slot1);
    // A hidden first item still exists, because the selector takes its position from slot1 here
    // and in selectFirstSlot.
    if (traits.hidesFirstItem) slot1->set_visible(false);
    slot2 = item(secondItem, hotbar->x + 69, hotbar->y + 9);
    slot2->set_visible(false);
    ctx_.screen.add(slot2);
    // The count is made for every song but joins the screen just for the snowball songs, so
    // slot2count is valid for showOn either way.
    slot2count = text(slot2->x, slot2->y + 21, 48, "16", 24, 24, 0xFFFFFFFFu, "right",
                      VxTextBorderStyle::SHADOW, 0xFF3F3F3Fu);
    slot2count->set_borderSize(2.4);
    slot2count->set_borderQuality(0);
    slot2count->scrollFactor->set(0, 0);
    if (traits.showsSecondItem) slot2->set_visible(true);
    if (traits.snowballs) ctx_.screen.add(slot2count);
    slot3 = item("regen_potion", hotbar->x + 129, hotbar->y + 9);
    ctx_.screen.add(slot3);
    // The selector's offset of 12 is shared by the later moves in Regen, blockArrow and
    // selectFirstSlot; changing it here alone would make the selector jump.
    slotSelect = image(slot1->x - 12, slot1->y - 12, "hudTerravox/select");
    widen(*slotSelect, 3);
    slotSelect->antialiasing = false;
    ctx_.screen.add(slotSelect);
}

void PlayVitals::buildHeartRow(Float xpBarY) {
    // Filled when the countdown starts.
    terravoxHealthBarYinit = xpBarY - 30;
    terravoxHealthBar = platform::makeRef<vexel::VxTypedGroup<VxSprite>>();
    ctx_.screen.add(terravoxHealthBar);
}

void PlayVitals::buildStatusIcons() {
    // Hidden until an effect runs.
    auto status = [](const char* key) {
        Ref<VxSprite> s = image(0, 0, String("hudTerravox/") + key);
        widen(*s, 3);
        // All three icons start flush with the right edge, at the same height: one 72 wide on a
        // 1280 wide screen gets x = 1208. Regen shifts the other two down to make room for its
        // own.
        s->setPosition(VxG::width - s->width, 200);
        s->set_visible(false);
        return s;
    };
    // Texts are placed from the icon's position and width, so the icon must be finished first. The
    // level takes the icon's right half, the timer its full width, 20 lower.
    auto statusText = [](const VxSprite& s, Bool level) {
        Ref<VxText> t = level ? text(s.x + s.width / 2, s.y + 35, s.width / 2, "II", 8, 25, 0xFFFFFFFFu,
                                     "center", VxTextBorderStyle::NONE, 0xFF000000u)
                              : text(s.x, s.y + 55, s.width, "0", 8, 25, 0xFFFFFFFFu, "center",
                                     VxTextBorderStyle::NONE, 0xFF000000u);
        t->set_visible(false);
        return t;
    };
    regenIconStatus = status("regeneration");
    regenIconLevel = statusText(*regenIconStatus, true);
    regenIconTimer = statusText(*regenIconStatus, false);
    ctx_.screen.add(regenIconStatus);
    ctx_.screen.add(regenIconLevel);
    ctx_.screen.add(regenIconTimer);
    poisonIconStatus = status("poison");
    poisonIconTimer = statusText(*poisonIconStatus, false);
    ctx_.screen.add(poisonIconStatus);
    ctx_.screen.add(poisonIconTimer);
    witherIconStatus = status("wither");
    witherIconTimer = statusText(*witherIconStatus, false);
    ctx_.screen.add(witherIconStatus);
    ctx_.screen.add(witherIconTimer);
}

// Displays that have not been built are skipped. The durability sprites are not in this list,
// because buildDurabilityBar gives them their camera itself.
void PlayVitals::showOn(const Ref<vexel::VxCameraList>& hud) {
    for (vexel::VxBasic* b :
         {static_cast<vexel::VxBasic*>(terravoxHealthBar.get()), static_cast<vexel::VxBasic*>(hotbar.get()),
          static_cast<vexel::VxBasic*>(slot1.get()), static_cast<vexel::VxBasic*>(slot2.get()),
          static_cast<vexel::VxBasic*>(slot2count.get()), static_cast<vexel::VxBasic*>(slot3.get()),
          static_cast<vexel::VxBasic*>(slotSelect.get()), static_cast<vexel::VxBasic*>(regenIconStatus.get()),
          static_cast<vexel::VxBasic*>(regenIconLevel.get()),
          static_cast<vexel::VxBasic*>(regenIconTimer.get()),
          static_cast<vexel::VxBasic*>(poisonIconStatus.get()),
          static_cast<vexel::VxBasic*>(poisonIconTimer.get()),
          static_cast<vexel::VxBasic*>(witherIconStatus.get()),
          static_cast<vexel::VxBasic*>(witherIconTimer.get())})
        if (b) b->set_cameras(hud);
}

void PlayVitals::buildDurabilityBar() {
    grpDurabilityBar = platform::makeRef<vexel::VxTypedGroup<VxSprite>>();
    ctx_.screen.add(grpDurabilityBar);
    // The bar lies inside the second slot, so buildItems must run first. For a 48 pixel item it
    // starts 5 in and 38 down and is 48 - 10 = 38 wide; std::max keeps a tiny item from asking for
    // an empty graphic.
    barInnerSprite = platform::makeRef<VxSprite>(slot2->x + 5, slot2->y + slot2->height - 10);
    barInnerSprite->makeGraphic(
        std::max(1, num::toInt(slot2->width - 10)), 5,
        static_cast<uint32_t>(durabilityColor.empty() ? 0xFF000000u : durabilityColor[0][2]));
    barInnerSprite->set_cameras(vexel::VxCameraList::of(ctx_.stage.camHUD()));
    grpDurabilityBar->add(barInnerSprite);
    // This sprite is the moving part, drawn over the inner one. It is a single pixel wide so that
    // set_durability can use the wanted width directly as its scale, and white so that the band's
    // tint shows unchanged.
    barOuterSprite = platform::makeRef<VxSprite>(barInnerSprite->x, barInnerSprite->y);
    barOuterSprite->makeGraphic(1, 5, 0xFFFFFFFFu);
    barOuterSprite->set_cameras(vexel::VxCameraList::of(ctx_.stage.camHUD()));
    grpDurabilityBar->add(barOuterSprite);
}

}  // namespace game
