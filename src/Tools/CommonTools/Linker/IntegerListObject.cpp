/*
 * Stores values at 1-based positions and writes them out as words in list order.
 */
#include "Tools/CommonTools/Linker/IntegerListObject.h"

#include "Tools/CommonTools/Shared/ByteWeb.h"

void IntegerListObject::setElement(uint32_t position, uint32_t value) {
  // Position 0 must be stopped before the subtraction, which would wrap.
  if (position >= 1 && position <= elements.size()) elements[position - 1] = value;
}

void IntegerListObject::emitElements(LinkerSegment&, ByteWeb& web) {
  for (uint32_t element : elements) web.emitWord(element);
}
