// The storeroom shelf (class 445): one shelf per container device, a
// storage box for each of its packages (the Shelf's list holds the boxes).
// Fields after the Shelf's: containerDevice, availableMemory (kilobytes as
// last drawn, 0 for not shown), placardSize, placardPosition, addPosition.
//
// Synchronising marks every box, keeps (unmarks) the boxes whose package is
// still on the device, makes a box of iPrototypePackageBox for each new
// one and destroys the boxes still marked; a box the user dragged off the
// shelf is left to Finalize, which destroys it and says where it was.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"
#include "Utilities/Geometry.h"

#define TAVEL_GENERATED_HEADER "StoreroomShelf.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kStoreroomShelfClassNumber = StoreroomShelf_;
inline constexpr uint32_t kStoreroomShelfFixedWords = (_StoreroomShelf_fixedOffset_ + _StoreroomShelf_leafSize_) / 4;

// The battery line's room on the placard, beyond the height of iSign10.
inline constexpr int32_t kBatteryLineRoom = 512;
// A package is recommended for purging when it has not changed for this
// many days.
inline constexpr int32_t kRecommendedPackageAge = 8;

// Texts, images and sounds of the system image (nil until bound).
extern RAMReference iPrototypePackageBox;
extern RAMReference iStoreroomCorridor;
extern RAMReference iStorageBoxInTrash;
extern RAMReference iStorageBoxOffShelf;
extern RAMReference iCardBatteryDescriptions;  // "none\nlow\nempty\nokay"
extern RAMReference iCheckingOldPackages;      // "packages that haven’t changed in a week"
extern RAMReference iCheckingPackages;         // "packages"
extern RAMReference iSign10;

// The line of iCardBatteryDescriptions shown for a battery state, 0 for
// none (states 0 "none" and 3 "okay" are not shown).
uint32_t BatteryLine(uint32_t state);
// The placard's box, given the shelf's bounds; `batteryLineHeight` is 0
// when no battery line is shown.
Box PlacardBoxOf(const Box& bounds, Dot position, Dot size, int32_t batteryLineHeight);
// Whether a package last changed on `modified` is old enough on `today`.
bool RecommendedForPurging(int32_t today, int32_t modified);

RAMReference StoreroomShelf_ContainerDevice(RAMReference shelf);
RAMReference StoreroomShelf_List(RAMReference shelf);
void StoreroomShelf_SetList(RAMReference shelf, RAMReference list);
RAMReference StoreroomShelf_StorageBoxFor(RAMReference shelf, RAMReference package);
void StoreroomShelf_SynchronizeShelfWithPackages(RAMReference shelf);
Box StoreroomShelf_PlacardBox(RAMReference shelf);
void StoreroomShelf_Finalize(RAMReference shelf);
// The device's free kilobytes, stored and the placard dirtied when they
// changed (never for the read-only built-in storage).
void StoreroomShelf_ResetAvailableMemory(RAMReference shelf);

std::span<const SystemMethod> StoreroomShelfOperations();
void InstallStoreroomShelfRoutines();
