#include "Tools/CommonTools/Linker/TextHeapObject.h"

#include "Tools/CommonTools/Linker/LinkedPackage.h"
#include "Tools/CommonTools/Shared/ByteWeb.h"

uint32_t TextHeapObject::nameUnits(const LinkedObject& object) {
  const uint16_t* name = object.blockName();
  uint32_t units = 0;
  if (name)
    while (name[units]) ++units;
  return units;
}

uint32_t TextHeapObject::blockLength() const {
  uint32_t length = 4;
  for (const LinkedObject* object : owner->objects)
    if (uint32_t units = nameUnits(*object)) length += 2 * units + 2;
  return length;
}

void TextHeapObject::emitContents(LinkerSegment&, ByteWeb& web) {
  web.emitWord(0);
  uint32_t order = web.isBigEndian();
  web.setBigEndian(1);
  for (const LinkedObject* object : owner->objects) {
    uint32_t units = nameUnits(*object);
    if (!units) continue;
    web.emitHalfword(static_cast<uint16_t>(units));
    for (uint32_t i = 0; i < units; ++i) web.emitHalfword(object->blockName()[i]);
  }
  web.setBigEndian(order);
}
