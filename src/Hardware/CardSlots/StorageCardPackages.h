// Rules of a mounted storage card that need no objects to decide: opening
// the packages on the card in passes, and whether the card can take
// `bytesNeeded` more bytes.
#pragma once

#include <cstdint>

namespace CardSlots {

// The packages on a card, by index.
class CardPackages {
 public:
  virtual ~CardPackages() = default;
  virtual uint32_t Count() = 0;
  // Active already, or not a separate package: not tried.
  virtual bool Skipped(uint32_t index) = 0;
  // Preflights and activates it (failures caught): whether it is active.
  virtual bool TryToActivate(uint32_t index) = 0;
};

// Tries every package, then the ones that stayed closed again as long as
// the last pass opened at least one (a package that needs another comes up
// once that one is open). Answers whether a pass opened none while some
// stayed closed: the package problem is then announced, once.
bool ActivatePackagesOnCard(CardPackages& packages);

// The free bytes a card must keep beyond what an operation needs.
inline constexpr uint32_t kCardPreflightReserve = 20480;

enum class PreflightRefusal : uint8_t { kNone, kWriteProtected, kCantChangeROMShelf, kOutOfMemory };
// Why a card refuses `bytesNeeded` more bytes: write-protected (in a slot,
// or a read-only shelf without one), low on memory, or fewer free bytes
// than needed plus the reserve.
PreflightRefusal StorageCardPreflight(bool writeProtected, bool inSlot, bool lowOnMemory, uint32_t freeBytes,
                                      uint32_t bytesNeeded);

}  // namespace CardSlots
