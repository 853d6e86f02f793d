/*
 * Writes an indexical's record and, in a later step, the word that holds its value.
 * allocateLocator (system image) or emitFrozenEntry (package) first records where that word lies,
 * and patchValue then writes a reference there.
 */
#include "Tools/CommonTools/Linker/LinkedIndexical.h"

#include <cstring>

#include "Tools/CommonTools/Linker/LinkSettings.h"
#include "Tools/CommonTools/Linker/LinkerSegment.h"
#include "Tools/CommonTools/Linker/Locators.h"

void LinkedIndexical::emit(const EmitContext& context, ByteWeb& web) {
  if (!hasLocator()) {
    DefinedIndexicalDescriptor::emit(context, web);
    return;
  }
  uint32_t number = getNumber();
  // The locator index stands in for the number only while the base class writes the record. It is
  // put back at once, because patchValue reads the number of other indexicals.
  setNumber(locatorIndex);
  DefinedIndexicalDescriptor::emit(context, web);
  setNumber(number);
}

void LinkedIndexical::allocateLocator(ByteWeb& web) {
  locatorIndex = writeIndexicalLocator(web, locatorPosition);
  addToDebugPackage();
}

void LinkedIndexical::emitFrozenEntry(ByteWeb& web) {
  web.markPosition(frozenValuePosition);
  writeFrozenIndirectLocator(web);
  placed = true;
}

void LinkedIndexical::patchValue(LinkerSegment& segment) {
  const ByteWebPosition& entry = linkSettings().buildingSystem ? locatorPosition : frozenValuePosition;
  // Only a value that is an indexical of another package goes by number through a ROM reference;
  // one of the same package takes the heap reference below.
  if (value.kind == kIndexicalTarget && value.item && !linkSettings().buildingSystem) {
    auto* other = static_cast<IndexicalDescriptor*>(value.item);
    if (std::strcmp(other->packageName(), packageName()) != 0) {
      segment.writeROMReference(entry, other->getNumber(), 4);
      return;
    }
  }
  HeapLocatorDescriptor* target = asHeapLocatorDescriptor(&value);
  if (target) segment.writeHeapReference(entry, target, 4, 0);
}
