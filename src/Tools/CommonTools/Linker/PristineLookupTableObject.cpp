/*
 * Writes one halfword per object, summing name lengths as it goes, so the text heap must lay out
 * its names in this same object order.
 */
#include "Tools/CommonTools/Linker/PristineLookupTableObject.h"

#include "Tools/CommonTools/Linker/LinkedPackage.h"
#include "Tools/CommonTools/Linker/TextHeapObject.h"
#include "Tools/CommonTools/Shared/ByteWeb.h"
#include "Tools/CommonTools/Shared/ToolFrame.h"

namespace {
constexpr uint32_t kNoName = 0xFFFF;
}  // namespace

uint32_t PristineLookupTableObject::blockLength() const { return 2 * static_cast<uint32_t>(owner->objects.size()); }

void PristineLookupTableObject::emitContents(LinkerSegment&, ByteWeb& web) {
  uint32_t order = web.isBigEndian();
  web.setBigEndian(1);
  uint32_t offset = 0;
  bool reported = false;
  for (const LinkedObject* object : owner->objects) {
    uint32_t units = TextHeapObject::nameUnits(*object);
    if (!units) {
      web.emitHalfword(kNoName);
      continue;
    }
    // 0xFFFF already means no name, so 65534 is the last usable offset.
    if (offset >= kNoName && !reported) {
      reportError(
          "the object names of package %s do not fit into a text heap "
          "of 65535 halfwords",
          owner->displayName());
      reported = true;
    }
    web.emitHalfword(static_cast<uint16_t>(offset));
    // One halfword more than the name: names of 3 and 5 units put the next at 4, then 10.
    offset += units + 1;
  }
  web.setBigEndian(order);
}
