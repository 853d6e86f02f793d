// A "Text" of 8-bit characters, no terminating zero (the names of the
// interfaces a package imports, each followed by a line feed).
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "Tools/CommonTools/Linker/SpecialObject.h"

class TextObject : public SpecialObject {
 public:
  TextObject(LinkedPackage* owner, const char* name, std::string characters)
      : SpecialObject(owner, RequiredClass::text, name, false), characters(std::move(characters)) {}

  uint32_t blockLength() const override { return static_cast<uint32_t>(characters.size()); }
  void emitContents(LinkerSegment& segment, ByteWeb& web) override;

 private:
  std::string characters;
};
