// The names that a package's export entries name: two zero words, then
// each name once, as a length byte and its characters. A length byte
// holds at most 255, so a longer name is refused (reported naming it);
// storing it would shift every later entry.
#pragma once

#include <cstdint>

#include "Tools/CommonTools/Linker/SpecialObject.h"
#include "Tools/CommonTools/Linker/StringList.h"

class CliqueNameTableObject : public SpecialObject {
 public:
  explicit CliqueNameTableObject(LinkedPackage* owner)
      : SpecialObject(owner, RequiredClass::cliqueNameTable, nullptr, false) {}

  // The name's offset; a name too long for its length byte is reported
  // and answers 0.
  uint32_t addName(const char* name);

  uint32_t blockLength() const override { return 8 + strings.byteTotal(); }
  void emitContents(LinkerSegment& segment, ByteWeb& web) override;

 private:
  StringList strings;
};
