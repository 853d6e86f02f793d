/*
 * Writes a special object's block and puts its list word and elements after it.
 */
#include "Tools/CommonTools/Linker/SpecialList.h"

#include "Tools/CommonTools/Shared/ByteWeb.h"
#include "Tools/CommonTools/Shared/ToolFrame.h"

namespace {
constexpr uint32_t kElementCountLimit = 1u << 24;
}  // namespace

uint32_t SpecialList::emitBlock(LinkerSegment& segment, ByteWeb& web, BlockContext& context) {
  uint32_t length = SpecialObject::emitBlock(segment, web, context);
  uint32_t count = elementCount();
  // A larger count would run into the element code; code 4 with count 3 gives 0x04000003.
  if (count >= kElementCountLimit) fatalError("elementCount < 1 << 24");
  web.emitWord(elementCode() << 24 | count);
  emitElements(segment, web);
  return length;
}
