/*
 * Builds a small image in a single web so that tests can compare its bytes with hand-written ones.
 * A test constructs the harness, places the locators, emits the blocks and any frozen entries, and
 * calls patch last, since patching goes over what was emitted and placed before. The harness notes
 * where each block lies, and the byte readers copy from the web at the time of the call, so they
 * show patched words only after patch. The fixture half loads the compiled classes into a segment
 * and makes the records to lay out.
 */
#include "ObjectLayoutHarness.h"

#include "LinkerInputs.h"
#include "Tools/CommonTools/Linker/ImageReferences.h"
#include "Tools/CommonTools/Linker/LinkSettings.h"
#include "Tools/CommonTools/Linker/LinkedIndexical.h"
#include "Tools/CommonTools/Linker/LinkedObject.h"
#include "Tools/CommonTools/Linker/LinkedPackage.h"
#include "Tools/CommonTools/Linker/Locators.h"
#include "Tools/CommonTools/Shared/ClassDescriptor.h"
#include "Tools/CommonTools/Shared/ItemKinds.h"
#include "Tools/CommonTools/Shared/ObjectReference.h"
#include "Tools/CommonTools/Shared/ToolFrame.h"
#include "Tools/CommonTools/Shared/WebBytes.h"

// The cast keeps a character above 0x7F from widening to a negative number where char is signed.
std::vector<HeapUnit> Characters(const std::string& text) {
  std::vector<HeapUnit> units;
  for (char c : text) units.push_back(B(static_cast<uint8_t>(c)));
  return units;
}

std::vector<HeapUnit> operator+(std::vector<HeapUnit> first, const std::vector<HeapUnit>& second) {
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

// Sets link settings that stay in force after the harness is gone. The locator count restarts and
// the segment start is marked while the web is still empty, so the first item placed gets index 0
// and offsets count from byte 0.
ObjectLayoutHarness::ObjectLayoutHarness(LinkerSegment& segment, bool systemImage, bool bigEndian)
    : segment(segment), systemImage(systemImage), bigEndian(bigEndian), web(bigEndian ? 1 : 0) {
  linkSettings().buildingSystem = systemImage;
  linkSettings().pointersAsHandles = !systemImage;
  linkSettings().absoluteRAMAddress = 0;
  linkSettings().heapByteOrder = bigEndian ? kBigEndianHeap : kLittleEndianHeap;
  resetLocatorCounter();
  segment.currentWeb = &web;
  web.markPosition(segment.segmentStart);
}

// The segment outlives the harness and must not keep a pointer to its web. Two harnesses on one
// segment should not overlap, as the end of one clears the pointer for both.
ObjectLayoutHarness::~ObjectLayoutHarness() { segment.currentWeb = nullptr; }

void ObjectLayoutHarness::place(LinkedIndexical& indexical) {
  indexical.allocateLocator(web);
  indexicals.push_back(&indexical);
}

void ObjectLayoutHarness::placeEmpty() { writeEmptyLocator(web); }

// The end is noted before the padding, so block and contents leave the padding out. With 12 bytes
// of contents written from byte 24 to 44, the contents start at 44 - 12 = 32, after the 8-byte
// header.
void ObjectLayoutHarness::emit(HeapDescriptor& block) {
  Extent extent{};
  extent.start = web.bytesWritten();
  BlockContext context;
  uint32_t length = block.emitBlock(segment, web, context);
  extent.end = web.bytesWritten();
  extent.contents = extent.end - length;
  extents[&block] = extent;
  emitted.push_back(&block);
  if (systemImage)
    web.alignDoubleword();
  else
    web.alignWord();
}

void ObjectLayoutHarness::emitFrozenEntry(LinkedIndexical& indexical) {
  indexical.emitFrozenEntry(web);
  indexicals.push_back(&indexical);
}

// In a package the web is switched to big-endian for the indexical values only; the block
// references before them use the heap's order, and the order is put back afterwards.
void ObjectLayoutHarness::patch() {
  for (HeapDescriptor* block : emitted) block->patchReferences(segment);
  uint32_t order = web.isBigEndian();
  if (!systemImage) web.setBigEndian(1);
  for (LinkedIndexical* indexical : indexicals) indexical->patchValue(segment);
  web.setBigEndian(order);
}

Bytes ObjectLayoutHarness::bytes() const { return WebBytes(web); }

// A block that was never emitted has no extent, and at throws std::out_of_range for it.
Bytes ObjectLayoutHarness::block(const HeapDescriptor& block) const {
  const Extent& extent = extents.at(&block);
  Bytes all = bytes();
  return Bytes(all.begin() + extent.start, all.begin() + extent.end);
}

Bytes ObjectLayoutHarness::contents(const HeapDescriptor& block) const {
  const Extent& extent = extents.at(&block);
  Bytes all = bytes();
  return Bytes(all.begin() + extent.contents, all.begin() + extent.end);
}

uint32_t ObjectLayoutHarness::offsetOf(const ByteWebPosition& position) const {
  return static_cast<uint32_t>(web.offsetOf(segment.segmentStart, position));
}

// The system form rounds the length up to doublewords and adds one for the header: 12 bytes give 2
// doublewords, a correction of 4 and the low bits 0x403. The flags and the locator index play no
// part in a package.
std::vector<HeapUnit> ObjectLayoutHarness::header(uint32_t length, uint32_t systemFlags, uint32_t frozenWord,
                                                  uint32_t locatorIndex) const {
  if (!systemImage) return {F(frozenWord), F(length)};
  uint32_t doublewords = (length + 7) / 8;
  uint32_t correction = 8 * doublewords - length;
  return {W(0x80000000 | systemFlags | correction << 8 | (doublewords + 1)), W(localReference(locatorIndex, 0))};
}

void ObjectLayoutTest::SetUp() {
  loadCompiledFiles(segment, {classFixture("System.x"), classFixture("Mail.x")});
  ASSERT_FALSE(toolRun().errorReported);
  segment.findRequiredClasses(nullptr);
  ASSERT_FALSE(toolRun().errorReported);
}

// The records refer to packages and classes of the segment, so they are destroyed while it still
// exists.
void ObjectLayoutTest::TearDown() {
  made.clear();
}

LinkedPackage* ObjectLayoutTest::Package(const char* name) {
  PackageDescriptor* package = segment.packageNamed(name);
  return package ? package->asLinkedPackage() : nullptr;
}

// Keeps the first defined class of that name and gives null when there is none. A number of 0
// leaves the class's number as it is.
DefinedClassDescriptor* ObjectLayoutTest::Class(const char* name, uint32_t number) {
  DefinedClassDescriptor* found = nullptr;
  forEachItem(segment.classes, [&](ClassDescriptor* item) {
    if (!found && item->asDefinedClassDescriptor() && std::string(item->displayName()) == name)
      found = item->asDefinedClassDescriptor();
  });
  if (found && number) found->setNumber(number);
  return found;
}

// The words are stored as given; bigEndian only marks their order and converts nothing. The name
// gets a closing zero because setText is passed no length.
LinkedObject* ObjectLayoutTest::NewObject(const char* className, const char* tag, const Bytes& words,
                                          const std::u16string& name, bool bigEndian) {
  auto* object = new LinkedObject(Package("Mail"), className ? Class(className) : nullptr, tag);
  made.emplace_back(object);
  object->setFieldWords(words.data(), static_cast<uint32_t>(words.size()));
  if (!name.empty()) {
    std::vector<uint16_t> units(name.begin(), name.end());
    units.push_back(0);
    object->setText(units.data());
  }
  if (!bigEndian) object->objectFlags &= static_cast<uint8_t>(~kDataIsBigEndian);
  return object;
}

// The offset counts bytes from the start of the words. Values are kept in the order of the calls,
// so add them by rising offset.
void ObjectLayoutTest::AddValue(LinkedObject* object, uint32_t offset, uint32_t kind, Entity* target) {
  object->references.append(new ObjectReference(offset, ItemReference{kind, target}, false));
}
