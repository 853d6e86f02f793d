// The storage box (class 319): the view of one stored package or one body
// of system data on a storeroom shelf. Its content is a package adaptor or
// a storage container; its eight flags share one byte (drawRibbon the most
// significant bit, isMiscellaneous the least), then savedPosition,
// savedSuperview, content, memorySize and shelf.
//
// Sizing: the content is at least 17408 units wide (the label's width plus
// 2048); when the package's active state changes the box grows or shrinks
// by the difference of its border's two images and its saved position
// moves by half of the top and left change, so that packing a package up
// again restores the box it had. Dropping a box on another storeroom shelf
// copies its package there (the miscellaneous box and a package in
// read-only storage are refused with their announcements; a shelf whose
// device cannot take copies plays the error sound) and the box hops back.
#pragma once

#include <cstdint>
#include <span>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"
#include "BuildingBlocks/Time/StandardTextMapping.h"
#include "Utilities/Geometry.h"

#define TAVEL_GENERATED_HEADER "StorageBox.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

// kStorageBoxClass (319) is the standard text mapping's, which names boxes.
static_assert(kStorageBoxClass == StorageBox_);
inline constexpr uint32_t kStorageBoxFixedWords = (_StorageBox_fixedOffset_ + _StorageBox_leafSize_) / 4;

namespace storage_box_fields {
inline constexpr uint32_t kFlags = TAVEL_FIELD_BYTE(_StorageBox_drawRibbon_fixedOffset_);
inline constexpr uint32_t kSavedPosition = _StorageBox_savedPosition_h_fixedOffset_;
inline constexpr uint32_t kSavedSuperview = _StorageBox_savedSuperview_fixedOffset_;
inline constexpr uint32_t kContent = _StorageBox_content_fixedOffset_;
inline constexpr uint32_t kMemorySize = _StorageBox_memorySize_fixedOffset_;
inline constexpr uint32_t kShelf = _StorageBox_shelf_fixedOffset_;
}  // namespace storage_box_fields

// The flags, as masks of their byte.
enum StorageBoxFlag : uint8_t {
  kDrawRibbon = 0x80,
  kJustSent = 0x40,
  kIsActive = 0x20,
  kPackageSceneBox = 0x10,
  kSystemStorageBox = 0x08,
  kAutoAdjustSize = 0x04,
  kIsInvalid = 0x02,
  kIsMiscellaneous = 0x01,
};
// Each mask is its field's bit as the header counts it, from the top.
namespace storage_box_fields {
constexpr uint8_t MaskOf(uint32_t byte, uint32_t bit) { return byte == kFlags ? uint8_t(0x80 >> bit) : 0; }
}  // namespace storage_box_fields
static_assert(kDrawRibbon == storage_box_fields::MaskOf(_StorageBox_drawRibbon_fixedOffset_) &&
              kJustSent == storage_box_fields::MaskOf(_StorageBox_justSent_fixedOffset_) &&
              kIsActive == storage_box_fields::MaskOf(_StorageBox_isActive_fixedOffset_) &&
              kPackageSceneBox == storage_box_fields::MaskOf(_StorageBox_packageSceneBox_fixedOffset_) &&
              kSystemStorageBox == storage_box_fields::MaskOf(_StorageBox_systemStorageBox_fixedOffset_) &&
              kAutoAdjustSize == storage_box_fields::MaskOf(_StorageBox_autoAdjustSize_fixedOffset_) &&
              kIsInvalid == storage_box_fields::MaskOf(_StorageBox_isInvalid_fixedOffset_) &&
              kIsMiscellaneous == storage_box_fields::MaskOf(_StorageBox_isMiscellaneous_fixedOffset_));
bool StorageBox_Flag(RAMReference box, StorageBoxFlag flag);
void StorageBox_SetFlag(RAMReference box, StorageBoxFlag flag, bool on);

inline constexpr int32_t kStorageBoxMinimumWidth = 17408;
inline constexpr int32_t kStorageBoxLabelMargin = 2048;
// The content width for a label of that width.
int32_t StorageBoxContentWidth(int32_t labelWidth);
// The content box and saved position after the active state flips, given
// the thicknesses of the border's first and last images.
struct StorageBoxResize {
  Box content;
  Dot savedPosition;
};
StorageBoxResize StorageBoxFlipped(const Box& content, Dot savedPosition, const Box& first, const Box& last,
                                   bool becomesActive);

// The texts and sounds the box uses (nil until bound).
extern RAMReference iInitialDataPackageName;   // "untitled"
extern RAMReference iCannotCopyROMPackage;     // "You cannot copy a package that is in read-only storage."
extern RAMReference iRAMPackageLocked;         // "You can’t throw away a package on a locked storage card."
extern RAMReference iROMPackageAnnouncement;   // "You can’t throw away a package that is in read-only storage."
extern RAMReference iMiscSystemPackageScene;
extern RAMReference iSystemPackageScene;
extern RAMReference iDataPackageScene;
extern RAMReference iPackageScene;

RAMReference StorageBox_Package(RAMReference box);
bool StorageBox_IsActivePackage(RAMReference box);
uint32_t StorageBox_CalculateMemorySize(RAMReference box);
bool StorageBox_ShouldDestroyContentsWhenDestroyed(RAMReference box);
RAMReference StorageBox_PackageScene(RAMReference box);
void StorageBox_AdjustSize(RAMReference box);
// What happens after a drop: `now` is the box's superview, `old` the shelf
// it was picked up from.
void StorageBox_Dropped(RAMReference box);
RAMReference StorageBox_CopyStorageBoxToNewPackage(RAMReference box, RAMReference device);
// True when the box was refused by the trash (announced) and stays.
bool StorageBox_RefusedByTrash(RAMReference box, RAMReference target);
// The announcement of an image indexical another layer binds (nil without
// it).
RAMReference ImageIndexicalValue(const char* name);

std::span<const SystemMethod> StorageBoxOperations();
void InstallStorageBoxRoutines();
