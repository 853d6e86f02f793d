#include "Tools/CommonTools/Linker/Locators.h"

#include "Tools/CommonTools/Linker/LinkerRun.h"
#include "Tools/CommonTools/Shared/ByteWeb.h"

namespace {

uint32_t& locatorCounter() { return LinkerRun::current().locatorCount; }

void emitBigEndianWord(ByteWeb& web, uint32_t value) {
  uint32_t order = web.isBigEndian();
  web.setBigEndian(1);
  web.emitWord(value);
  web.setBigEndian(order);
}

}  // namespace

uint32_t nextLocatorIndex() { return locatorCounter(); }
uint32_t takeLocatorIndex() { return locatorCounter()++; }
void resetLocatorCounter() { locatorCounter() = 0; }

uint32_t writeLocator(ByteWeb& web, ByteWebPosition& position, uint32_t classNumber) {
  web.markPosition(position);
  web.emitWord(kItemLocatorBits | (classNumber & 0xFFFFF));
  web.emitWord(0);
  return takeLocatorIndex();
}

uint32_t writeIndexicalLocator(ByteWeb& web, ByteWebPosition& position) {
  uint32_t index = takeLocatorIndex();
  web.markPosition(position);
  web.emitWord(kIndexicalLocatorBits);
  web.emitWord(0);
  return index;
}

void writeEmptyLocator(ByteWeb& web) {
  takeLocatorIndex();
  web.emitWord(kEmptyLocatorBits);
  web.emitWord(0);
}

void writeFrozenDeletedLocator(ByteWeb& web) { emitBigEndianWord(web, kFrozenDeletedLocatorWord); }

void writeFrozenIndirectLocator(ByteWeb& web) {
  emitBigEndianWord(web, kFrozenIndirectLocatorWord);
  web.emitWord(0);
}
