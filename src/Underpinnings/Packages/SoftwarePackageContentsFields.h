// The fields of a software package's contents (class 267), after those of
// PackageContentsFields.h: what the storeroom shows of the package and the
// scene and object it opens with, each a reference word, and last the word
// whose most significant bit is dontDeactivate.
#pragma once

#include <cstdint>

#include "Platform/Board/RecordView.h"
#include "Underpinnings/Packages/PackageContentsFields.h"

// Has to be defined before the include that follows it, which brings in the layout constants for
// this class that the offsets below are built from.
#define TAVEL_GENERATED_HEADER "SoftwarePackageContents.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

namespace software_contents_layout {
// A bit field's layout names its word and its bit; the word is the field's.
constexpr uint32_t WordOf(uint32_t offset, uint32_t) { return offset; }
}  // namespace software_contents_layout

// Inherits the offsets of the plain contents, so one name reaches both the old and the new fields.
// Its own size hides the inherited one; the parent's has to be written
// PackageContentsFields::size, as the assertion does. The offsets come from the generated layout,
// and a change there reaches users of these names without an edit here.
struct SoftwarePackageContentsFields : PackageContentsFields {
  static constexpr RecordField<uint32_t> authorOffset{_SoftwarePackageContents_author_fixedOffset_};
  static constexpr RecordField<uint32_t> publisherOffset{_SoftwarePackageContents_publisher_fixedOffset_};
  static constexpr RecordField<uint32_t> versionTextOffset{_SoftwarePackageContents_versionText_fixedOffset_};
  static constexpr RecordField<uint32_t> helpOnObjectsOffset{_SoftwarePackageContents_helpOnObjects_fixedOffset_};
  static constexpr RecordField<uint32_t> sceneIndexicalListOffset{
      _SoftwarePackageContents_sceneIndexicalList_fixedOffset_};
  static constexpr RecordField<uint32_t> stackIndexicalListOffset{
      _SoftwarePackageContents_stackIndexicalList_fixedOffset_};
  static constexpr RecordField<uint32_t> startupSceneOffset{_SoftwarePackageContents_startupScene_fixedOffset_};
  static constexpr RecordField<uint32_t> startupItemOffset{_SoftwarePackageContents_startupItem_fixedOffset_};
  static constexpr RecordField<uint32_t> creditsSceneOffset{_SoftwarePackageContents_creditsScene_fixedOffset_};
  static constexpr RecordField<uint32_t> logoOffset{_SoftwarePackageContents_logo_fixedOffset_};
  static constexpr RecordField<uint32_t> responseCardStationeryOffset{
      _SoftwarePackageContents_responseCardStationery_fixedOffset_};
  // The layout constant of a bit field expands to two arguments, word and bit, which is why WordOf
  // takes two parameters though one name is passed. Only the word's offset is kept, so a reader
  // gets all 32 bits and must pick out the flag, and a writer must preserve the other bits.
  static constexpr RecordField<uint32_t> dontDeactivateOffset{
      software_contents_layout::WordOf(_SoftwarePackageContents_dontDeactivate_fixedOffset_)};
  // Where the class's own fields begin plus the bytes they take, so it counts the inherited part
  // too.
  static constexpr uint32_t size = _SoftwarePackageContents_fixedOffset_ + _SoftwarePackageContents_leafSize_;
};

// Ties the generated layout to the record this code expects. The first own field must start
// exactly where the parent's record ends, the startup scene and item must sit at 48 and 52, and
// the last word must close the record: it ends at 72, so it starts at 68. The parent's
// installationListOffset is passed along so that the inherited field is checked together with the
// new ones. A layout that moves any of these stops the build instead of misreading contents at run
// time.
static_assert(RecordFieldsFit(SoftwarePackageContentsFields::size, PackageContentsFields::installationListOffset,
                              SoftwarePackageContentsFields::authorOffset, SoftwarePackageContentsFields::publisherOffset,
                              SoftwarePackageContentsFields::versionTextOffset,
                              SoftwarePackageContentsFields::helpOnObjectsOffset,
                              SoftwarePackageContentsFields::sceneIndexicalListOffset,
                              SoftwarePackageContentsFields::stackIndexicalListOffset,
                              SoftwarePackageContentsFields::startupSceneOffset,
                              SoftwarePackageContentsFields::startupItemOffset,
                              SoftwarePackageContentsFields::creditsSceneOffset, SoftwarePackageContentsFields::logoOffset,
                              SoftwarePackageContentsFields::responseCardStationeryOffset,
                              SoftwarePackageContentsFields::dontDeactivateOffset) &&
              SoftwarePackageContentsFields::authorOffset == PackageContentsFields::size &&
              SoftwarePackageContentsFields::startupSceneOffset == 48 &&
              SoftwarePackageContentsFields::startupItemOffset == 52 &&
              SoftwarePackageContentsFields::dontDeactivateOffset.End() == SoftwarePackageContentsFields::size &&
              SoftwarePackageContentsFields::size == 72);
