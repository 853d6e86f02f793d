#include "Tools/CommonTools/Linker/TextObject.h"

#include "Tools/CommonTools/Shared/ByteWeb.h"

void TextObject::emitContents(LinkerSegment&, ByteWeb& web) {
  web.emitBytes(characters.data(), static_cast<uint32_t>(characters.size()));
}
