/*
 * Writes an object list's elements as reference slots, in stored order.
 */
#include "Tools/CommonTools/Linker/ObjectListObject.h"

void ObjectListObject::emitElements(LinkerSegment&, ByteWeb& web) {
  for (const ItemReference& element : elements) emitReferenceSlot(web, asHeapLocatorDescriptor(&element));
}
