/*
 * Lays locators and blocks into a web of its own and hands back their bytes for tests to compare.
 * The constructor attaches that web to the segment and the destructor detaches it. Locators go in
 * by rising index, through placeLocator or placeClass, and blocks follow through emitClass,
 * emitBlock or lay. A class must be placed before it is emitted, since placing resets its written
 * flags and allocates the locators.
 */
#include "BlockLayoutHarness.h"

#include <gtest/gtest.h>

#include "Tools/CommonTools/Linker/LinkSettings.h"
#include "Tools/CommonTools/Linker/Locators.h"
#include "Tools/CommonTools/Shared/WebBytes.h"

BlockLayoutHarness::BlockLayoutHarness(LinkerSegment& segment, bool bigEndian)
    : segment(segment), web(bigEndian ? 1 : 0) {
  // Marked before anything is written, because bytesOf measures its offsets from here.
  web.markPosition(webStart);
  segment.segmentStart = webStart;
  segment.currentWeb = &web;
}

BlockLayoutHarness::~BlockLayoutHarness() { segment.currentWeb = nullptr; }

// Fills the gap up to the index with empty locators: with 2 next and 5 wanted, it writes 2, 3 and
// 4. An index already passed fails the test, as locators cannot be laid backwards.
void BlockLayoutHarness::skipToLocator(uint32_t index) {
  EXPECT_LE(nextLocatorIndex(), index) << "locator " << index << " is taken";
  while (nextLocatorIndex() < index) writeEmptyLocator(web);
}

void BlockLayoutHarness::placeLocator(HeapLocatorDescriptor& record, uint32_t index) {
  skipToLocator(index);
  record.allocateLocator(web);
}

BlockLayoutHarness::Laid BlockLayoutHarness::layAt(const std::function<void()>& write) {
  // Blocks start on a doubleword, as the heap writer pads after each.
  web.alignDoubleword();
  Laid laid;
  // Marked after the alignment, so the padding counts neither in the start nor in the length.
  web.markPosition(laid.start);
  uint32_t before = web.bytesWritten();
  write();
  laid.length = web.bytesWritten() - before;
  return laid;
}

BlockLayoutHarness::Bytes BlockLayoutHarness::lay(const std::function<void()>& write) {
  Laid laid = layAt(write);
  return bytesOf(laid.start, laid.length);
}

void BlockLayoutHarness::placeClass(LinkedClass& linkedClass, uint32_t index, bool abbreviated) {
  // A record laid out again, in a new web, starts afresh.
  linkedClass.preLinkedWritten = linkedClass.abbreviatedWritten = false;
  linkedClass.abbreviatedLocatorPosition = ByteWebPosition{};
  placeLocator(linkedClass, index);
  // Outside a system build a class has just the one locator placed above.
  if (!linkSettings().buildingSystem) return;
  linkedClass.allocatePreLinkedLocator(web);
  if (abbreviated) linkedClass.allocateAbbreviatedLocator(web);
}

BlockLayoutHarness::ClassBlocks BlockLayoutHarness::emitClass(LinkedClass& linkedClass,
                                                            const std::function<void()>& resolve) {
  Laid preLinked, unlinked, abbreviated;
  if (linkSettings().buildingSystem) preLinked = layAt([&] { linkedClass.emitPreLinkedClass(segment, web, context); });
  unlinked = layAt([&] { linkedClass.emitBlock(segment, web, context); });
  if (linkSettings().buildingSystem && linkedClass.abbreviatedLocatorPosition.pointer)
    abbreviated = layAt([&] { linkedClass.emitAbbreviatedClass(segment, web, context); });
  // Patching changes bytes already laid, so the blocks are kept as positions until now and copied
  // only after the patches and the caller's resolve step.
  linkedClass.patchReferences(segment);
  if (resolve) resolve();
  ClassBlocks blocks;
  if (preLinked.length) blocks.preLinked = bytesOf(preLinked.start, preLinked.length);
  blocks.unlinked = bytesOf(unlinked.start, unlinked.length);
  if (abbreviated.length) blocks.abbreviated = bytesOf(abbreviated.start, abbreviated.length);
  return blocks;
}

// The bytes are copied as soon as the block is written, with no patching step as in emitClass.
BlockLayoutHarness::Bytes BlockLayoutHarness::emitBlock(HeapDescriptor& record) {
  return lay([&] { record.emitBlock(segment, web, context); });
}

BlockLayoutHarness::Bytes BlockLayoutHarness::bytesOf(const ByteWebPosition& from, uint32_t count) const {
  Bytes all = WebBytes(web);
  auto offset = static_cast<size_t>(web.offsetOf(webStart, from));
  return Bytes(all.begin() + static_cast<std::ptrdiff_t>(offset),
               all.begin() + static_cast<std::ptrdiff_t>(offset + count));
}
