// Lays the linker's object records into one web the way the image writers
// do, for tests that give the records their numbers themselves: the
// locators first, from the segment's start (in a package they stand in
// for the object addressing table, so that a reference to the k-th is
// 8k + 4), then the blocks, each padded to 8 bytes in the system image and
// to 4 in a package, then the reference patching.
//
// Expected bytes are written out as the units of HeapUnits.h.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "HeapUnits.h"
#include "Tools/CommonTools/Linker/HeapDescriptor.h"
#include "Tools/CommonTools/Linker/LinkerSegment.h"
#include "Tools/CommonTools/Shared/ByteWeb.h"
#include "Tools/CommonTools/Shared/Item.h"

class LinkedIndexical;
class LinkedObject;
class LinkedPackage;
class DefinedClassDescriptor;

using Bytes = std::vector<uint8_t>;

// Halfwords big-endian in either heap order (names in the text heap).
constexpr HeapUnit HB(uint32_t value) { return {2, value, true}; }

// The two forms of the image in the two heap byte orders.
struct ImageForm {
  bool system;
  bool bigEndian;
  const char* name;
};
inline constexpr ImageForm kImageForms[] = {{true, true, "system image, big-endian"},
                                            {true, false, "system image, little-endian"},
                                            {false, true, "package, big-endian"},
                                            {false, false, "package, little-endian"}};
// The reference to the locator of that index as the harness lays them
// out: a local reference in the system image, a handle in a package.
inline uint32_t ReferenceTo(bool system, uint32_t index) { return system ? 0x80000001 | 8 * index : 8 * index + 4; }
inline uint32_t ReferenceTo(const ImageForm& form, uint32_t index) { return ReferenceTo(form.system, index); }

// Header bits as written by hand: the system image's flags and the frozen
// header word of kind 2, generation 3.
constexpr uint32_t kHasReferences = 0x08000000;
constexpr uint32_t kNamed = 0x01000000;
constexpr uint32_t kExtraIsList = 0x00100000;
constexpr uint32_t kFrozen = 0xB0000000;
constexpr uint32_t kFrozenExtraIsList = 0x08000000;

// The characters, one byte each.
std::vector<HeapUnit> Characters(const std::string& text);
std::vector<HeapUnit> operator+(std::vector<HeapUnit> first, const std::vector<HeapUnit>& second);

class ObjectLayoutHarness {
 public:
  // A new link (the locator count from 0) of that form: the system image
  // (local references) or a package (handles from address 0), in the
  // heap's byte order.
  ObjectLayoutHarness(LinkerSegment& segment, bool systemImage, bool bigEndian);
  ~ObjectLayoutHarness();

  void place(HeapLocatorDescriptor& item) { item.allocateLocator(web); }
  // Its value is patched with the rest.
  void place(LinkedIndexical& indexical);
  void placeEmpty();
  // Writes the block and keeps where it lies.
  void emit(HeapDescriptor& block);
  void emitFrozenEntry(LinkedIndexical& indexical);
  // Every block's references, then every indexical's value (as the
  // package writer does, big-endian in a package).
  void patch();

  // The block as written, header included.
  Bytes block(const HeapDescriptor& block) const;
  // The block's contents after its header.
  Bytes contents(const HeapDescriptor& block) const;
  Bytes bytes() const;
  uint32_t offsetOf(const ByteWebPosition& position) const;

  // The header of a block as hand-written units: system image, the small
  // form and the back reference to the block's locator index; package,
  // the frozen header with the class number and the length.
  std::vector<HeapUnit> header(uint32_t length, uint32_t systemFlags, uint32_t frozenWord, uint32_t locatorIndex) const;

  LinkerSegment& segment;
  bool systemImage;
  bool bigEndian;
  ByteWeb web;

 private:
  struct Extent {
    uint32_t start, contents, end;
  };
  std::map<const HeapDescriptor*, Extent> extents;
  std::vector<HeapDescriptor*> emitted;
  std::vector<LinkedIndexical*> indexicals;
};

// A segment with the class fixtures loaded and every package's special
// objects made, and records made in it by hand.
class ObjectLayoutTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  LinkedPackage* Package(const char* name);
  // The class of that name, numbered when a number is given.
  DefinedClassDescriptor* Class(const char* name, uint32_t number = 0);
  // An object of the package "Mail" with the words (in the heap order
  // they are given in) and the block name.
  LinkedObject* NewObject(const char* className, const char* tag, const Bytes& words, const std::u16string& name = u"",
                          bool bigEndian = true);
  static void AddValue(LinkedObject* object, uint32_t offset, uint32_t kind, Entity* target);

  LinkerSegment segment;
  std::vector<std::unique_ptr<Item>> made;
};
