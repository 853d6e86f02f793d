// The first fields of every cluster's record, read and written through the
// field accessors by the cluster's reference (the record is a relocatable
// block and moves):
//   +0  flags (one byte): 0x80 sharedObjectUnshared, 0x40 isPackageCluster,
//       0x20 isROMCluster, 0x10 keep, 0x08 deleteChanges, 0x04 keepAfterCommit
//   +4  sourceRoster             the volume roster the cluster comes from
//   +8  firstPageIndex           first locator page of the cluster, -1 none
//   +12 lastPageIndex            last locator page, -1 none
//   +16 firstUncrowdedPageIndex  first page of the chain with a free locator
// The object cluster's fields follow; its first is the name dictionary.
#pragma once

#include <cstdint>

#include "Platform/Board/RecordView.h"
#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/Locator.h"
#include "Underpinnings/ObjectFramework/References.h"
#define TAVEL_GENERATED_HEADER "BlockCluster.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "ObjectCluster.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "StorageVolumeCluster.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kClusterListClass{17};
inline constexpr ClassNumber kStorageVolumeClusterClass = StorageVolumeCluster_;
inline constexpr ClassNumber kObjectClusterClass = ObjectCluster_;
inline constexpr ClassNumber kBlockClusterClass = BlockCluster_;
// The volume cluster's record is this long.
inline constexpr uint32_t kStorageVolumeClusterSize =
    _StorageVolumeCluster_fixedOffset_ + _StorageVolumeCluster_leafSize_;

class BlockClusterFields {
 public:
  // The flags byte and three zero bytes.
  static constexpr RecordField<uint32_t> flagsOffset{_BlockCluster_flags_fixedOffset_};
  static constexpr RecordField<Address> sourceRosterOffset{_BlockCluster_sourceRoster_fixedOffset_};
  static constexpr RecordField<uint32_t> firstPageIndexOffset{_BlockCluster_firstPageIndex_fixedOffset_};
  static constexpr RecordField<uint32_t> lastPageIndexOffset{_BlockCluster_lastPageIndex_fixedOffset_};
  static constexpr RecordField<uint32_t> firstUncrowdedPageIndexOffset{
      _BlockCluster_firstUncrowdedPageIndex_fixedOffset_};
  static constexpr uint32_t size = firstUncrowdedPageIndexOffset.End();
  // ObjectCluster_Fields begin with the name dictionary.
  static constexpr uint32_t nameDictionaryOffset = _ObjectCluster_nameDictionary_fixedOffset_;

  static constexpr uint8_t kSharedObjectUnshared = 0x80;
  static constexpr uint8_t kIsPackageCluster = 0x40;
  static constexpr uint8_t kIsROMCluster = 0x20;
  // The same flag as a bit number, for the early volume proxies' bit reads.
  static constexpr uint32_t kIsROMClusterBit = 5;
  static_assert(kIsROMCluster == 1u << kIsROMClusterBit);
  static constexpr uint8_t kKeep = 0x10;
  static constexpr uint8_t kDeleteChanges = 0x08;
  static constexpr uint8_t kKeepAfterCommit = 0x04;

  constexpr BlockClusterFields() = default;
  constexpr explicit BlockClusterFields(RAMReference cluster) : cluster_(cluster) {}

  constexpr RAMReference Cluster() const { return cluster_; }
  // Whether there is a record to read: a cluster whose own locator holds
  // its block. A deleted (or never made) cluster has none.
  bool HasRecord() const {
    return IsUsableReference(cluster_) && Locator::Of(cluster_).Kind() == Locator::kFastDispatchedRAM;
  }

  uint8_t Flags() const { return uint8_t(ReadByteField(cluster_, flagsOffset)); }
  void SetFlags(uint8_t flags) const { WriteByteField(cluster_, flagsOffset, flags); }
  bool Keep() const { return (Flags() & kKeep) != 0; }
  bool DeleteChanges() const { return (Flags() & kDeleteChanges) != 0; }
  Address SourceRoster() const { return ReadPointerField(cluster_, sourceRosterOffset); }
  void SetSourceRoster(Address roster) const { WritePointerField(cluster_, sourceRosterOffset, roster); }
  int32_t FirstPageIndex() const { return int32_t(ReadWordField(cluster_, firstPageIndexOffset)); }
  void SetFirstPageIndex(int32_t index) const { WriteWordField(cluster_, firstPageIndexOffset, uint32_t(index)); }
  int32_t LastPageIndex() const { return int32_t(ReadWordField(cluster_, lastPageIndexOffset)); }
  void SetLastPageIndex(int32_t index) const { WriteWordField(cluster_, lastPageIndexOffset, uint32_t(index)); }
  int32_t FirstUncrowdedPageIndex() const { return int32_t(ReadWordField(cluster_, firstUncrowdedPageIndexOffset)); }
  void SetFirstUncrowdedPageIndex(int32_t index) const {
    WriteWordField(cluster_, firstUncrowdedPageIndexOffset, uint32_t(index));
  }
  RAMReference NameDictionary() const { return ReadReferenceField(cluster_, nameDictionaryOffset); }

 private:
  RAMReference cluster_;
};
static_assert(RecordFieldsFit(BlockClusterFields::size, BlockClusterFields::flagsOffset,
                              BlockClusterFields::sourceRosterOffset, BlockClusterFields::firstPageIndexOffset,
                              BlockClusterFields::lastPageIndexOffset, BlockClusterFields::firstUncrowdedPageIndexOffset));
static_assert(BlockClusterFields::flagsOffset == 0 && BlockClusterFields::size == 20);
