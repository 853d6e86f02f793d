#include "Hardware/CardSlots/StorageCardRecognition.h"

namespace CardSlots {

namespace {

constexpr uint8_t kSystemMark[4] = {'K', 'V', 'R', 'B'};

// The device tuple's verdict: the card may be a storage card.
bool DeviceTupleAllows(CardInformation &information) {
  uint8_t device = 0;
  TupleSearchInfo search{kTupleDevice, &device, 1, 0};
  if (!information.FirstTuple(search)) return true;
  switch (device >> 4) {
    case kDeviceTypeStaticRAM:
      return true;
    case kDeviceTypeNone: {
      uint8_t mark[4] = {};
      TupleSearchInfo next{kTupleSystemMark, mark, sizeof mark, search.reserved};
      return information.NextTuple(next) && mark[0] == kSystemMark[0] && mark[1] == kSystemMark[1] &&
             mark[2] == kSystemMark[2] && mark[3] == kSystemMark[3];
    }
    default:
      return false;
  }
}

// The initialise prompt for a card that is not mounted.
InsertedCardAction Prompt(const InsertedCard &card, bool volumeConflict) {
  if (card.optionHeld || !card.headerCurrent) return InsertedCardAction::kAskErase;
  return volumeConflict ? InsertedCardAction::kAskConflicting : InsertedCardAction::kAskDamaged;
}

}  // namespace

bool StorageCardServerTakesCard(CardInformation &information, bool headerCurrent, bool optionHeld) {
  if (!DeviceTupleAllows(information)) return false;
  return optionHeld || headerCurrent || !information.ValidCIS();
}

StorageCardAbilities StorageCardAbilitiesOf(bool headerCurrent, uint32_t cardFlags, bool lockswitchLevel) {
  if (headerCurrent && (cardFlags & 0x80000000u) != 0) return {true, true, lockswitchLevel};
  return {};
}

InsertedCardAction FirstActionFor(const InsertedCard &card) {
  if (card.passwordScene) return InsertedCardAction::kAnnounceOnly;
  if (card.headerCurrent && !card.damaged && !card.optionHeld) return InsertedCardAction::kMount;
  return Prompt(card, false);
}

InsertedCardAction AfterFailedMount(const InsertedCard &card, bool volumeConflict) {
  // A locked or read-only card is linked read-only, which cannot succeed:
  // it is reported, not offered for initialising.
  if (!card.writable || card.writeProtected) return InsertedCardAction::kReportLocked;
  return Prompt(card, volumeConflict);
}

}  // namespace CardSlots
