// The record of a package cluster (class 1306): the persistent cluster's
// record, then seven words of its own:
//   +76  flags byte (0x80 active, 0x40 activateFailed, 0x20 activeUncommitted), 3 zero bytes
//   +80  packageData           the package's PackageData object
//   +84  packageContents       its contents object
//   +88  exportTable           its export table, or nil
//   +92  uniqueIntegrationID1  with the second, finds a ROM package's
//   +96  uniqueIntegrationID2  changes cluster again at the next boot
//   +100 firstCompiledLocator  the locator after the cluster's own that
//                              starts its classes, objects and indexicals
// The extra data (the package's internal name) follows at 104.
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/PersistentClusterFields.h"

class PackageClusterFields {
 public:
  static constexpr uint32_t flagsOffset = PersistentClusterFields::size;
  static constexpr uint32_t packageDataOffset = flagsOffset + 4;
  static constexpr uint32_t packageContentsOffset = flagsOffset + 8;
  static constexpr uint32_t exportTableOffset = flagsOffset + 12;
  static constexpr uint32_t uniqueIntegrationID1Offset = flagsOffset + 16;
  static constexpr uint32_t uniqueIntegrationID2Offset = flagsOffset + 20;
  static constexpr uint32_t firstCompiledLocatorOffset = flagsOffset + 24;
  static constexpr uint32_t size = flagsOffset + 28;

  static constexpr uint8_t kActive = 0x80;
  static constexpr uint8_t kActivateFailed = 0x40;
  static constexpr uint8_t kActiveUncommitted = 0x20;
};
static_assert(PackageClusterFields::size == 104);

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
