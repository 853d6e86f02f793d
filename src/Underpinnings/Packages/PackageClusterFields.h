// The record of a package cluster (class 1306): the persistent cluster's
// record, then seven words of its own, each after the one before:
//   flags byte (0x80 active, 0x40 activateFailed, 0x20 activeUncommitted), 3 zero bytes
//   packageData           the package's PackageData object
//   packageContents       its contents object
//   exportTable           its export table, or nil
//   uniqueIntegrationID1  with the second, finds a ROM package's
//   uniqueIntegrationID2  changes cluster again at the next boot
//   firstCompiledLocator  the locator after the cluster's own that
//                         starts its classes, objects and indexicals
// The extra data (the package's internal name) follows the record.
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/PersistentClusterFields.h"

class PackageClusterFields {
 public:
  static constexpr RecordField<uint32_t> flagsOffset{PersistentClusterFields::size};
  static constexpr RecordField<uint32_t> packageDataOffset{flagsOffset.End()};
  static constexpr RecordField<uint32_t> packageContentsOffset{packageDataOffset.End()};
  static constexpr RecordField<uint32_t> exportTableOffset{packageContentsOffset.End()};
  static constexpr RecordField<uint32_t> uniqueIntegrationID1Offset{exportTableOffset.End()};
  static constexpr RecordField<uint32_t> uniqueIntegrationID2Offset{uniqueIntegrationID1Offset.End()};
  static constexpr RecordField<uint32_t> firstCompiledLocatorOffset{uniqueIntegrationID2Offset.End()};
  static constexpr uint32_t size = firstCompiledLocatorOffset.End();

  static constexpr uint8_t kActive = 0x80;
  static constexpr uint8_t kActivateFailed = 0x40;
  static constexpr uint8_t kActiveUncommitted = 0x20;
};
static_assert(RecordFieldsFit(PackageClusterFields::size, PackageClusterFields::flagsOffset,
                              PackageClusterFields::packageDataOffset, PackageClusterFields::packageContentsOffset,
                              PackageClusterFields::exportTableOffset, PackageClusterFields::uniqueIntegrationID1Offset,
                              PackageClusterFields::uniqueIntegrationID2Offset,
                              PackageClusterFields::firstCompiledLocatorOffset));
static_assert(PackageClusterFields::flagsOffset == 76 && PackageClusterFields::firstCompiledLocatorOffset == 100 &&
              PackageClusterFields::size == 104);

class PackageClusterRecord : public PersistentClusterRecord {
 public:
  using PersistentClusterRecord::PersistentClusterRecord;

  uint8_t PackageFlags() const { return Byte(PackageClusterFields::flagsOffset); }
  // The flags byte and the three zero bytes after it.
  void SetPackageFlags(uint8_t flags) const { SetWord(PackageClusterFields::flagsOffset, uint32_t(flags) << 24); }
  bool IsActive() const { return (PackageFlags() & PackageClusterFields::kActive) != 0; }
  bool ActivateFailed() const { return (PackageFlags() & PackageClusterFields::kActivateFailed) != 0; }
  bool ActiveUncommitted() const { return (PackageFlags() & PackageClusterFields::kActiveUncommitted) != 0; }

  uint32_t PackageData() const { return Word(PackageClusterFields::packageDataOffset); }
  void SetPackageData(uint32_t reference) const { SetWord(PackageClusterFields::packageDataOffset, reference); }
  uint32_t PackageContents() const { return Word(PackageClusterFields::packageContentsOffset); }
  void SetPackageContents(uint32_t reference) const { SetWord(PackageClusterFields::packageContentsOffset, reference); }
  uint32_t ExportTable() const { return Word(PackageClusterFields::exportTableOffset); }
  void SetExportTable(uint32_t reference) const { SetWord(PackageClusterFields::exportTableOffset, reference); }
  uint32_t UniqueIntegrationID1() const { return Word(PackageClusterFields::uniqueIntegrationID1Offset); }
  void SetUniqueIntegrationID1(uint32_t id) const { SetWord(PackageClusterFields::uniqueIntegrationID1Offset, id); }
  uint32_t UniqueIntegrationID2() const { return Word(PackageClusterFields::uniqueIntegrationID2Offset); }
  void SetUniqueIntegrationID2(uint32_t id) const { SetWord(PackageClusterFields::uniqueIntegrationID2Offset, id); }
  uint32_t FirstCompiledLocator() const { return Word(PackageClusterFields::firstCompiledLocatorOffset); }
  void SetFirstCompiledLocator(uint32_t reference) const {
    SetWord(PackageClusterFields::firstCompiledLocatorOffset, reference);
  }
};
