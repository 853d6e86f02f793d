/*
 * Works out the word one object stores to refer to another and patches it into the web. The link
 * settings choose between an absolute handle and a local reference, while a ROM reference depends
 * on the locator's number alone.
 */
#include "Tools/CommonTools/Linker/ImageReferences.h"

#include "Tools/CommonTools/Linker/LinkSettings.h"
#include "Tools/CommonTools/Shared/ByteWeb.h"

uint32_t localReference(uint32_t locatorIndex, int32_t addend) {
  // Index 3 with addend 4 gives 24 + 4 = 28, which becomes 0x8000001D once both marker bits are
  // set.
  return (8 * locatorIndex + static_cast<uint32_t>(addend)) | kLocalReferenceBits;
}

// Number 1 gives 0x10000004 and number 3 gives 0x10000014.
uint32_t romReference(uint32_t number) { return kFirstROMReference + 8 * (number - 1); }

void writeObjectReference(ByteWeb& web, const ByteWebPosition& at, const ByteWebPosition& segmentStart,
                          const ByteWebPosition& targetLocator, uint32_t targetLocatorIndex, uint32_t offset,
                          int32_t addend) {
  uint32_t value;
  if (linkSettings().pointersAsHandles)
    value = static_cast<uint32_t>(linkSettings().absoluteRAMAddress) +
            static_cast<uint32_t>(web.offsetOf(segmentStart, targetLocator)) + 4 + static_cast<uint32_t>(addend);
  else
    value = localReference(targetLocatorIndex, addend);
  web.patchWord(at, value, offset);
}

void patchROMReference(ByteWeb& web, const ByteWebPosition& at, uint32_t numberLessOne, uint32_t offset) {
  web.patchWord(at, romReference(numberLessOne + 1), offset);
}
