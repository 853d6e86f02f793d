/*
 * Writes sixteen bytes, the length blockLength promises: 4 zero, two 4-byte references, the flag
 * byte, 3 zero.
 */
#include "Tools/CommonTools/Linker/PackageDataObject.h"

#include "Tools/CommonTools/Shared/ByteWeb.h"

namespace {
constexpr uint8_t kPackageDataFlags = 0x80;
}  // namespace

void PackageDataObject::emitContents(LinkerSegment&, ByteWeb& web) {
  web.emitWord(0);
  emitReferenceSlot(web, importNames);
  emitReferenceSlot(web, importIndexicals);
  web.emitByte(kPackageDataFlags);
  web.emitZeros(3);
}
