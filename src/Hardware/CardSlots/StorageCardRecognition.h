// How the storage card server judges an inserted card before any object is
// made for it: whether it takes the card at all, what the card may do, and
// what is done with it once taken (mount it, report a locked card, or ask
// the user to initialise it).
#pragma once

#include <cstdint>

#include "Hardware/CardSlots/CardInformation.h"

namespace CardSlots {

// The device types of the device tuple's first byte (its upper four bits)
// the server knows: static RAM, and no device (a card of this system's own
// making, marked "KVRB" in its tuple 0xA0).
inline constexpr uint8_t kDeviceTypeNone = 0x0;
inline constexpr uint8_t kDeviceTypeStaticRAM = 0x6;
inline constexpr uint8_t kTupleSystemMark = 0xA0;

// Whether the server takes the card: a device tuple of static RAM, of no
// device with the mark, or none at all (a blank card or one without a
// valid structure); and then not a card with a valid structure but no
// current header of ours unless the option was held at insertion.
bool StorageCardServerTakesCard(CardInformation &information, bool headerCurrent, bool optionHeld);

// What a taken card may do: a current header marking writable RAM gives a
// battery and writing (the write-protect switch deciding); any other card
// has no battery and is write-protected.
struct StorageCardAbilities {
  bool hasBattery = false;
  bool writable = false;
  bool writeProtected = true;
};
StorageCardAbilities StorageCardAbilitiesOf(bool headerCurrent, uint32_t cardFlags, bool lockswitchLevel);

enum class InsertedCardAction : uint8_t {
  kAnnounceOnly,  // the password scene is up: announced, nothing else
  kMount,         // mount it
  kReportLocked,  // a locked or read-only card whose mount failed
  kAskErase,      // initialise prompts, by cause
  kAskConflicting,
  kAskDamaged,
};
struct InsertedCard {
  bool passwordScene = false;
  bool headerCurrent = false;
  bool damaged = false;
  bool optionHeld = false;
  bool writable = false;
  bool writeProtected = true;
};
// The first action for an inserted card: announce only, mount, or the
// initialise prompt for a card whose header is not current (or that was
// inserted with the option held). When the mount fails, AfterFailedMount
// gives the next: the locked report for a card that cannot be written,
// else the prompt for the conflict or the damage.
InsertedCardAction FirstActionFor(const InsertedCard &card);
InsertedCardAction AfterFailedMount(const InsertedCard &card, bool volumeConflict);

}  // namespace CardSlots
