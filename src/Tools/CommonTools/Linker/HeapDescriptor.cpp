/*
 * Writes what heap blocks have in common: the locator record, the header and, in the system image,
 * the words that tie the two together. allocateLocator and emitBlockHeader record the positions
 * that patchReferences fills in, so both must have run before it. In a package no back-reference
 * word is reserved and patchReferences does nothing. Two helpers resolve a value to its descriptor
 * and check a block's written length.
 */
#include "Tools/CommonTools/Linker/HeapDescriptor.h"

#include "Tools/CommonTools/Linker/ImageReferences.h"
#include "Tools/CommonTools/Linker/LinkSettings.h"
#include "Tools/CommonTools/Linker/LinkedIndexical.h"
#include "Tools/CommonTools/Linker/LinkedObject.h"
#include "Tools/CommonTools/Linker/LinkedPackage.h"
#include "Tools/CommonTools/Linker/LinkedPatch.h"
#include "Tools/CommonTools/Linker/LinkerSegment.h"
#include "Tools/CommonTools/Linker/Locators.h"
#include "Tools/CommonTools/Shared/ItemReference.h"
#include "Tools/CommonTools/Shared/ToolFrame.h"

int32_t HeapLocatorDescriptor::locatorOffset(const ByteWeb& web, const ByteWebPosition& base) const {
  return web.offsetOf(base, locatorPosition);
}

void HeapDescriptor::allocateLocator(ByteWeb& web) {
  locatorIndex = writeLocator(web, locatorPosition, classNumber());
  // Adding the debug entry as the locator is written keeps the debug package's name list in
  // locator order.
  addToDebugPackage();
}

bool HeapDescriptor::isNamed() const {
  const uint16_t* name = blockName();
  return name && name[0] != 0;
}

BlockFlags HeapDescriptor::blockFlags() const {
  BlockFlags flags;
  flags.hasReferences = hasReferences();
  flags.extraIsList = extraIsList();
  flags.prohibitsWrites = prohibitsWrites();
  flags.named = isNamed();
  flags.isTracked = isTracked();
  flags.sharingState = sharingState();
  return flags;
}

uint32_t HeapDescriptor::emitBlockHeader(LinkerSegment&, ByteWeb& web, BlockContext&) {
  uint32_t length = blockLength();
  if (linkSettings().buildingSystem) {
    writeBlockHeader(web, length, blockFlags());
    web.reserveWord(backReferencePosition);
  } else {
    writeFrozenBlockHeader(web, length, classNumber(), blockFlags());
  }
  // The length leaves out the header and the back-reference word.
  return length;
}

// Writes only the header; a block with contents has to override this.
uint32_t HeapDescriptor::emitBlock(LinkerSegment& segment, ByteWeb& web, BlockContext& context) {
  return emitBlockHeader(segment, web, context);
}

void HeapDescriptor::patchReferences(LinkerSegment& segment) {
  if (!linkSettings().buildingSystem || !segment.currentWeb) return;
  patchBlockLocator(segment, locatorPosition, locatorIndex, backReferencePosition);
}

void patchBlockLocator(LinkerSegment& segment, const ByteWebPosition& locator, uint32_t locatorIndex,
                       const ByteWebPosition& backReference) {
  ByteWeb& web = *segment.currentWeb;
  // The block pointer: the contents' offset from the segment's start.
  web.patchDistance(locator, segment.segmentStart, backReference, 4, 4);
  writeObjectReference(web, backReference, segment.segmentStart, locator, locatorIndex, 0, 0);
}

int32_t HeapDescriptor::blockOffset(const ByteWeb& web, const ByteWebPosition& base) const {
  // The contents follow the 4-byte back-reference word: with that word at 0x40 the answer is 0x44.
  // Its position is set only in the system image, so the result holds only there.
  return web.offsetOf(base, backReferencePosition) + 4;
}

HeapLocatorDescriptor* asHeapLocatorDescriptor(const ItemReference* value) {
  if (!value || !value->item) return nullptr;
  // The kind alone decides the cast, so it must match what item points to.
  switch (value->kind) {
    case kNoTarget:
      return nullptr;
    case kObjectTarget:
      return static_cast<ObjectDescriptor*>(value->item)->asLinkedObject();
    case kIndexicalTarget:
      return static_cast<IndexicalDescriptor*>(value->item)->asLinkedIndexical();
    case kPackageTarget:
      return static_cast<PackageDescriptor*>(value->item)->asLinkedPackage();
    case kPatchTarget:
      return static_cast<PatchDescriptor*>(value->item)->asLinkedPatch();
    default:
      reportError("value descriptor without locator passed to asHeapLocatorDescriptor");
      return nullptr;
  }
}

bool checkWrittenLength(ByteWeb& web, const ByteWebPosition& start, uint32_t announced, const char* kind) {
  ByteWebPosition end;
  // The end is the web's present position, so the check must run before anything after the block
  // is written. With start at 100, end at 120 and 24 announced, it reports 24 against 20 and
  // answers false.
  web.markPosition(end);
  auto written = static_cast<uint32_t>(web.offsetOf(start, end));
  if (written == announced) return true;
  reportError("%s should be %u bytes, but the linker is only writing %u bytes", kind, announced, written);
  return false;
}
