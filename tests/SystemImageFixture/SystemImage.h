// Test support: the system image the boot tests boot, a ROM volume written
// with the SystemImageWriter from the system's classes as the build links
// them (LinkedSystemClasses.h), bound to this program's routines. Its one package
// is the active System package, a SystemPackageCluster whose record holds:
//   the class range 1 to n, n the highest linked class number, and the
//     operation, class-operation and intrinsic ranges the classes use
//   the main-ROM counts: m = n classes, and for the other kinds the highest
//     number any class uses (k, the intrinsic count, sizes the intrinsic table)
//   its compiled locators, from its first compiled locator on: n unlinked-
//     class locators, n linked-class locators, m abbreviated-class locators
//     (locator c − 1 of each run is class c's, empty for a number that
//     names no class), then its objects and its indexicals
// and the blocks: per class the class object (SystemClassBlocks.h: the bytes
// ClassWithInstances Init makes of its parts; it holds its lists itself, so
// it references no other block), the unlinked class and the abbreviated
// class; the objects of the indexicals below.
//
// The indexicals are those the boot binds, in this order, with the object
// each names in the image:
//   iCannotAllocateMemory  nil: the boot binds it to its own exception
//   iInternalMemory,       memory devices (class 710), zero words
//   iInternalROMMemory
//   iStorageCards          an empty object list (class 20)
//   iNewItemsGoHere        nil: new items go to internal memory
//   iSystem                the system object (class 82), zero words
//   iInputQueue            the input queue (class 303), zero words: every
//                          boot gives it its list and guard
//   iCurrentScene          nil: the boot shows the boot scene
//   iCardSlots             an empty object list: the card slots' layer adds
//                          its slots
//   iBootScene, iStoreroom scenes (class 277, no fields)
//   iInstallationQueue     the installation queue (class 1138), empty
//   iCurrentTimeDateOffset the clock's offset, a Time (class 333) of two
//                          zero words
// and after them the two the bring-up binds by name (OtherIndexicals):
//   iCurrentTool           nil until a boot chooses the touch tool
//   iMakeActiveList        an empty object list
// An object's fixed part has the words its linked class gives, and never
// fewer than its module says it has (System.h); were the memory devices not
// linked, each would have kMemoryDeviceStandInWords words, room for the
// roster field the boot sets; the Time, were it not linked, would have its
// two words.
//
// The boot finds the image by its symbols (_MulticodeSegment_,
// _systemROMLocators, _locator_indexical_System_<name>_).
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>

#include "Platform/Board/Address.h"
#include "Platform/Board/AddressSpaceLayout.h"
#include "SystemImageFixture/SystemImageWriter.h"
#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/Loader.h"

class SystemImage {
 public:
  static constexpr ClassNumber kMemoryDeviceClass{710};
  static constexpr uint32_t kMemoryDeviceStandInWords = 4;
  static constexpr ClassNumber kTimeClass{333};
  static constexpr uint32_t kTimeWords = 2;

  struct Indexical {
    const char* name;
    ClassNumber objectClass;  // 0: the indexical is nil
  };
  static std::span<const Indexical> Indexicals();
  // Those bound by name for the layers that register them.
  static std::span<const Indexical> OtherIndexicals();

  // Writes the image at `volumeStart` (a multiple of 8 in a window; the ROM
  // window by default). Throws std::length_error when it does not fit.
  explicit SystemImage(Address volumeStart = Board::kROMImage.base);

  const SystemImageWriter& Writer() const { return writer_; }
  SystemImageWriter::PackageId SystemPackage() const { return system_; }
  Address VolumeStart() const { return writer_.VolumeStart(); }
  uint32_t VolumeSize() const { return writer_.VolumeSize(); }

  // n: the system package's classes are the numbers 1 to n.
  uint32_t ClassCount() const { return classCount_; }
  uint32_t MainROMCount(CodeComponentKind kind) const { return mainROMCounts_[uint32_t(kind)]; }

  // The blocks of a linked class; std::out_of_range for a number that
  // names none.
  SystemImageWriter::ItemId UnlinkedClass(ClassNumber number) const { return Find(unlinked_, number); }
  SystemImageWriter::ItemId LinkedClass(ClassNumber number) const { return Find(linked_, number); }
  SystemImageWriter::ItemId AbbreviatedClass(ClassNumber number) const { return Find(abbreviated_, number); }
  // An indexical by name and the object it names (none for a nil one);
  // std::out_of_range for another name.
  SystemImageWriter::ItemId IndexicalItem(const std::string& name) const;
  std::optional<SystemImageWriter::ItemId> IndexicalObject(const std::string& name) const;

  // What the boot is told of the image: where its volume lies and the ROM
  // locators of the indexicals it binds.
  SystemImageSymbols BootSymbols() const;

 private:
  using Items = std::map<uint32_t, SystemImageWriter::ItemId>;
  static SystemImageWriter::ItemId Find(const Items& items, ClassNumber number);
  void AddClasses();
  void AddIndexicals();
  void AddIndexical(const Indexical& indexical);
  void SetComponentCounts();

  SystemImageWriter writer_;
  SystemImageWriter::PackageId system_;
  uint32_t classCount_ = 0;
  uint32_t mainROMCounts_[4] = {};
  Items unlinked_, linked_, abbreviated_;
  std::map<std::string, std::pair<SystemImageWriter::ItemId, std::optional<SystemImageWriter::ItemId>>> indexicals_;
};
