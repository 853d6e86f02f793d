// The fields of a package's contents object (class 444), by word: the four
// date words it mixes in come first, then its own two.
//   0  dateCreated       universal date the package was made
//   1  timeCreated
//   2  dateModified      stamped at each commit of the package's cluster
//   3  timeModified
//   4  autoActivate      most significant bit: open the package when it
//                        comes in
//   5  installationList  its install entries, or nil
#pragma once

#include <cstdint>

#include "Platform/Board/RecordView.h"
#include "Underpinnings/ObjectFramework/HasDate.h"

#define TAVEL_GENERATED_HEADER "PackageContents.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

struct PackageContentsFields {
  static constexpr uint32_t dateCreatedField = _HasDate_dateCreated_fixedOffset_ / 4;
  static constexpr uint32_t timeCreatedField = _HasDate_timeCreated_fixedOffset_ / 4;
  static constexpr uint32_t dateModifiedField = _HasDate_dateModified_fixedOffset_ / 4;
  static constexpr uint32_t timeModifiedField = _HasDate_timeModified_fixedOffset_ / 4;
  static constexpr uint32_t autoActivateField = _PackageContents_autoActivate_fixedOffset_ / 4;
  static constexpr uint32_t installationListField = _PackageContents_installationList_fixedOffset_ / 4;
  static constexpr uint32_t fieldCount = (_PackageContents_fixedOffset_ + _PackageContents_leafSize_) / 4;

  static constexpr uint32_t kAutoActivateBit = 0x80000000;

  // The own fields by byte offset, for the object's field accessors.
  static constexpr RecordField<uint32_t> autoActivateOffset{_PackageContents_autoActivate_fixedOffset_};
  static constexpr RecordField<uint32_t> installationListOffset{_PackageContents_installationList_fixedOffset_};
  static constexpr uint32_t size = 4 * fieldCount;
};

static_assert(RecordFieldsFit(PackageContentsFields::size, HasDateFields::dateCreatedOffset,
                              HasDateFields::timeCreatedOffset, HasDateFields::dateModifiedOffset,
                              HasDateFields::timeModifiedOffset, PackageContentsFields::autoActivateOffset,
                              PackageContentsFields::installationListOffset) &&
              PackageContentsFields::autoActivateOffset == 4 * PackageContentsFields::autoActivateField &&
              PackageContentsFields::installationListOffset == 4 * PackageContentsFields::installationListField &&
              PackageContentsFields::autoActivateOffset == HasDateFields::size &&
              PackageContentsFields::installationListOffset.End() == PackageContentsFields::size &&
              PackageContentsFields::size == 24);
