/*
 * Collects names in a string list and writes them with a length byte in front instead of a zero
 * behind.
 */
#include "Tools/CommonTools/Linker/CliqueNameTableObject.h"

#include <cstring>

#include "Tools/CommonTools/Shared/ByteWeb.h"
#include "Tools/CommonTools/Shared/ToolFrame.h"

namespace {
constexpr size_t kLongestName = 255;
}  // namespace

uint32_t CliqueNameTableObject::addName(const char* name) {
  size_t length = std::strlen(name);
  if (length > kLongestName) {
    reportError(
        "the name of interface %s has %zu characters; an exported name "
        "can have at most 255",
        name, length);
    return 0;
  }
  return strings.addName(name);
}

void CliqueNameTableObject::emitContents(LinkerSegment&, ByteWeb& web) {
  // These two words are the 8 bytes that blockLength adds to the string total.
  web.emitWord(0);
  web.emitWord(0);
  for (const std::string& name : strings.getNames()) {
    // The size fits one byte because addName refuses longer names.
    web.emitByte(static_cast<uint8_t>(name.size()));
    web.emitBytes(name.data(), static_cast<uint32_t>(name.size()));
  }
}
