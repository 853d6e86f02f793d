// The record of a persistent cluster (class 1309): the block cluster's five
// words, the object cluster's six, then eight words of its own:
//   +44 shadowRoster              the volume roster that holds its objects and changes
//   +48 committedTable            shadow table of committed objects
//   +52 pristineTable             shadow table of originals
//   +56 pristineNameDictionary    name dictionary of the original version, or nil
//   +60 pristineSharedObjects     shared-object table of the original version, or nil
//   +64 needReinitializeCallsList kept for the store
//   +68 needCommitCallsList       objects that want commit and abort calls, or nil
//   +72 commitCount               commits that changed something
// Package and storage volume clusters extend it.
//
// PersistentClusterRecord reads and writes such a record at the address of
// its first field: a block in a volume image that nothing may move (a ROM
// cluster before integration, a record a test lays out). Clusters in a
// running heap are reached by reference, through the field accessors, as
// ObjectClusterFields does.
#pragma once

#include <cstdint>

#include "Platform/Board/RecordView.h"
#include "Underpinnings/ObjectFramework/BlockClusterFields.h"
#include "Underpinnings/ObjectFramework/ObjectCluster.h"
#include "Underpinnings/ObjectFramework/References.h"
#define TAVEL_GENERATED_HEADER "PersistentCluster.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

class PersistentClusterFields {
 public:
  static constexpr RecordField<Address> shadowRosterOffset{_PersistentCluster_shadowRoster_fixedOffset_};
  static constexpr RecordField<uint32_t> committedTableOffset{_PersistentCluster_committedTable_fixedOffset_};
  static constexpr RecordField<uint32_t> pristineTableOffset{_PersistentCluster_pristineTable_fixedOffset_};
  static constexpr RecordField<uint32_t> pristineNameDictionaryOffset{_PersistentCluster_pristineNameDictionary_fixedOffset_};
  static constexpr RecordField<uint32_t> pristineSharedObjectsOffset{_PersistentCluster_pristineSharedObjects_fixedOffset_};
  static constexpr RecordField<uint32_t> needReinitializeCallsListOffset{
      _PersistentCluster_needReinitializeCallsList_fixedOffset_};
  static constexpr RecordField<uint32_t> needCommitCallsListOffset{_PersistentCluster_needCommitCallsList_fixedOffset_};
  static constexpr RecordField<uint32_t> commitCountOffset{_PersistentCluster_commitCount_fixedOffset_};
  static constexpr uint32_t size = _PersistentCluster_fixedOffset_ + _PersistentCluster_leafSize_;
  static constexpr uint32_t fieldCount = 8;
};

// The whole record: the block cluster's words (the flags byte and three 0
// bytes first), the object cluster's six, then the persistent cluster's.
static_assert(
    RecordFieldsFit(PersistentClusterFields::size, RecordField<uint32_t>{BlockClusterFields::flagsOffset},
                    RecordField<Address>{BlockClusterFields::sourceRosterOffset},
                    RecordField<uint32_t>{BlockClusterFields::firstPageIndexOffset},
                    RecordField<uint32_t>{BlockClusterFields::lastPageIndexOffset},
                    RecordField<uint32_t>{BlockClusterFields::firstUncrowdedPageIndexOffset},
                    RecordField<uint32_t, ObjectClusterFields::fieldCount>{ObjectClusterFields::nameDictionaryOffset},
                    PersistentClusterFields::shadowRosterOffset, PersistentClusterFields::committedTableOffset,
                    PersistentClusterFields::pristineTableOffset, PersistentClusterFields::pristineNameDictionaryOffset,
                    PersistentClusterFields::pristineSharedObjectsOffset,
                    PersistentClusterFields::needReinitializeCallsListOffset,
                    PersistentClusterFields::needCommitCallsListOffset, PersistentClusterFields::commitCountOffset) &&
    BlockClusterFields::size == BlockClusterFields::firstUncrowdedPageIndexOffset + 4 &&
    ObjectClusterFields::size == BlockClusterFields::size + 4 * ObjectClusterFields::fieldCount &&
    PersistentClusterFields::commitCountOffset.End() == PersistentClusterFields::size &&
    PersistentClusterFields::shadowRosterOffset == 44 &&
    PersistentClusterFields::size == ObjectClusterFields::size + 4 * PersistentClusterFields::fieldCount);

// The block cluster's and the object cluster's words of any cluster record,
// by address. Reference words are read as stored: a volume image's own
// references are not usable ones until the volume is integrated.
class ClusterRecord : public RecordView {
 public:
  using RecordView::RecordView;

  uint8_t Flags() const { return Byte(BlockClusterFields::flagsOffset); }
  // The flags byte and the three bytes after it, which are always 0.
  void SetFlags(uint8_t flags) const { SetWord(BlockClusterFields::flagsOffset, uint32_t(flags) << 24); }
  Address SourceRoster() const { return AddressAt(BlockClusterFields::sourceRosterOffset); }
  void SetSourceRoster(Address roster) const { SetAddressAt(BlockClusterFields::sourceRosterOffset, roster); }
  int32_t FirstPageIndex() const { return int32_t(Word(BlockClusterFields::firstPageIndexOffset)); }
  void SetFirstPageIndex(int32_t index) const { SetWord(BlockClusterFields::firstPageIndexOffset, uint32_t(index)); }
  int32_t LastPageIndex() const { return int32_t(Word(BlockClusterFields::lastPageIndexOffset)); }
  void SetLastPageIndex(int32_t index) const { SetWord(BlockClusterFields::lastPageIndexOffset, uint32_t(index)); }
  int32_t FirstUncrowdedPageIndex() const { return int32_t(Word(BlockClusterFields::firstUncrowdedPageIndexOffset)); }
  void SetFirstUncrowdedPageIndex(int32_t index) const {
    SetWord(BlockClusterFields::firstUncrowdedPageIndexOffset, uint32_t(index));
  }

  // The object cluster's six words by their offsets (ObjectClusterFields).
  uint32_t ObjectClusterWord(uint32_t offset) const { return Word(offset); }
  void SetObjectClusterWord(uint32_t offset, uint32_t value) const { SetWord(offset, value); }
  uint32_t NameDictionary() const { return Word(ObjectClusterFields::nameDictionaryOffset); }
  void SetNameDictionary(uint32_t reference) const { SetWord(ObjectClusterFields::nameDictionaryOffset, reference); }
};

class PersistentClusterRecord : public ClusterRecord {
 public:
  using ClusterRecord::ClusterRecord;

  Address ShadowRoster() const { return AddressAt(PersistentClusterFields::shadowRosterOffset); }
  void SetShadowRoster(Address roster) const { SetAddressAt(PersistentClusterFields::shadowRosterOffset, roster); }
  uint32_t CommittedTable() const { return Word(PersistentClusterFields::committedTableOffset); }
  void SetCommittedTable(uint32_t reference) const { SetWord(PersistentClusterFields::committedTableOffset, reference); }
  uint32_t PristineTable() const { return Word(PersistentClusterFields::pristineTableOffset); }
  void SetPristineTable(uint32_t reference) const { SetWord(PersistentClusterFields::pristineTableOffset, reference); }
  uint32_t PristineNameDictionary() const { return Word(PersistentClusterFields::pristineNameDictionaryOffset); }
  void SetPristineNameDictionary(uint32_t reference) const {
    SetWord(PersistentClusterFields::pristineNameDictionaryOffset, reference);
  }
  uint32_t PristineSharedObjects() const { return Word(PersistentClusterFields::pristineSharedObjectsOffset); }
  void SetPristineSharedObjects(uint32_t reference) const {
    SetWord(PersistentClusterFields::pristineSharedObjectsOffset, reference);
  }
  uint32_t NeedReinitializeCallsList() const { return Word(PersistentClusterFields::needReinitializeCallsListOffset); }
  void SetNeedReinitializeCallsList(uint32_t reference) const {
    SetWord(PersistentClusterFields::needReinitializeCallsListOffset, reference);
  }
  uint32_t NeedCommitCallsList() const { return Word(PersistentClusterFields::needCommitCallsListOffset); }
  void SetNeedCommitCallsList(uint32_t reference) const {
    SetWord(PersistentClusterFields::needCommitCallsListOffset, reference);
  }
  uint32_t CommitCount() const { return Word(PersistentClusterFields::commitCountOffset); }
  void SetCommitCount(uint32_t count) const { SetWord(PersistentClusterFields::commitCountOffset, count); }
};
