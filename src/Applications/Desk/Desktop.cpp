/*
 * Works out where an item lies on a desktop and answers no to every coupon. Desktop_DeskPosition
 * reads the content box and the arrangement fields anew at each call, and DeskPositionIn does the
 * arithmetic on those plain values without touching an object. Nothing is kept between calls, so a
 * changed field or box counts from the next call on.
 */
#include "Applications/Desk/Desktop.h"

#include "SystemNumbers.h"

#include "Applications/Desk/DeskCodeWords.h"
#include "BuildingBlocks/Graphics/GraphicsRoutines.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "ViewSystem/ViewFramework/ViewGeometry.h"

#define TAVEL_GENERATED_HEADER "Desktop.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "Desktop.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

static_assert(kDesktopClass == Desktop_);

// Items fill one pile before the next begins, and after the last pile they start again at the
// first. With 3 piles of 4, item 14 has place 14 % 4 = 2 and pile (14 / 4) % 3 + 1 = 1, so it lies
// on the same dot as item 2.
Dot DeskPositionIn(const DeskPiles& piles, const Box& content, uint32_t index) {
  // Both counts are divisors below, so a 0 must not get through.
  const uint32_t perPile = piles.itemsPerPile == 0 ? 1 : piles.itemsPerPile;
  const uint32_t pileCount = piles.numPiles == 0 ? 1 : piles.numPiles;
  // With one item per pile the remainder would be 0 for every item. The whole index is used
  // instead, so each item still lies one vInterval below the one before.
  const uint32_t place = perPile >= 2 ? index % perPile : index;
  const uint32_t pile = (index / perPile) % pileCount + 1;
  // A negative stagger shifts the even items by its size and leaves the
  // odd ones where they are.
  const int32_t stagger = piles.hStagger >= 0 ? int32_t(place) * piles.hStagger
                                              : int32_t(index % 2) * piles.hStagger - piles.hStagger;
  // The pile number counts from 1, so the first pile adds no interval. With hStagger -300, item 2
  // is shifted by 0 + 300 = 300 and item 3 by -300 + 300 = 0.
  return Dot{content.left + piles.hOffset + int32_t(pile - 1) * piles.hInterval + stagger,
             content.top + piles.vOffset + int32_t(place) * piles.vInterval};
}

// Fields are read as unsigned words. Offsets and spacings are cast to signed, so they may be
// negative; the two counts stay unsigned.
DeskPiles Desktop_Piles(RAMReference self) {
  DeskPiles piles;
  piles.hOffset = int32_t(ReadWordField(self, _Desktop_hOffset_fixedOffset_));
  piles.vOffset = int32_t(ReadWordField(self, _Desktop_vOffset_fixedOffset_));
  piles.numPiles = ReadWordField(self, _Desktop_numPiles_fixedOffset_);
  piles.itemsPerPile = ReadWordField(self, _Desktop_itemsPerPile_fixedOffset_);
  piles.hInterval = int32_t(ReadWordField(self, _Desktop_hInterval_fixedOffset_));
  piles.vInterval = int32_t(ReadWordField(self, _Desktop_vInterval_fixedOffset_));
  piles.hStagger = int32_t(ReadWordField(self, _Desktop_hStagger_fixedOffset_));
  return piles;
}

Dot Desktop_DeskPosition(RAMReference self, uint32_t index) {
  Box content{};
  Viewable_ContentBox(self, &content);
  return DeskPositionIn(Desktop_Piles(self), content, index);
}

namespace {

using namespace graphics_routines;

// The dot goes back through the pointer in the second argument word, not in the returned word.
constexpr GraphicsRoutine kOperations[] = {
    {operation_DeskPosition.Value(), DesktopCode(0),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       *P<Dot>(a.words[1]) = Desktop_DeskPosition(Ref(s), W(a.words[0]));
       return 0;
     }},
    {operation_CanAcceptCoupon.Value(), DesktopCode(1), [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 0; }},
};

constexpr auto kMethods = MethodsOf(kOperations);

const native_routine_table::RoutineName kRoutineNames[] = {
    {"Desktop_DeskPosition", DesktopCode(0)},
    {"Desktop_CanAcceptCoupon", DesktopCode(1)},
};

}  // namespace

std::span<const SystemMethod> DesktopOperations() { return kMethods; }

void EnterDesktopRoutines() {
  RegisterGraphicsRoutines(kOperations);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
}
