// The attributes of a frozen package as the tools keep them. Each reads its
// body from a cursor bounded by the attribute (or, for the attributes that
// end themselves, by the package) and writes it back in the same encoding:
// the header word reserved, the body, zeros to a multiple of 4, a closing
// zero word, and the header patched with the length up to that word.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Tools/CommonTools/Shared/ByteWeb.h"
#include "Tools/CommonTools/Shared/DataInitScript.h"
#include "Tools/CommonTools/Shared/FrozenEntity.h"
#include "Tools/CommonTools/Shared/FrozenFormat.h"
#include "Tools/CommonTools/Shared/RecordCursor.h"
#include "Underpinnings/DataStructures/ConcreteTree.h"

class FrozenAttribute {
 public:
  bool present = false;
  ByteWebPosition headerPosition;

 protected:
  void beginWrite(ByteWeb& web);
  // flagBits: the flags in their place (bits 24 to 27).
  void endWrite(ByteWeb& web, uint32_t tag, uint32_t flagBits);

 private:
  ByteWebPosition bodyStart;
};

struct AbbreviatedClass : ConcreteTreeNode {
  const uint8_t* source = nullptr;
  uint32_t classID = 0;
  uint32_t nFixedWords = 0;
  std::vector<uint32_t> fixedFormats;  // one 4-bit code per fixed word
  AbbreviatedClass* next() { return static_cast<AbbreviatedClass*>(nextNode()); }
  const AbbreviatedClass* next() const { return static_cast<const AbbreviatedClass*>(nextNode()); }
};

class AbbreviatedClassesAttribute : public FrozenAttribute {
 public:
  AbbreviatedClassesAttribute();
  bool read(RecordCursor& cursor, FrozenReadState& state);
  void write(ByteWeb& web);
  // Takes the entry; false (and the entry freed) when its class ID is there already.
  bool add(std::unique_ptr<AbbreviatedClass> entry);
  const AbbreviatedClass* first() const { return static_cast<const AbbreviatedClass*>(tree.firstNode()); }
  uint32_t count() const { return tree.nTreeNodes(); }

 private:
  AbbreviatedClass* floor(uint32_t classID) const;
  ConcreteTree tree;
};

struct ImportEntry {
  const uint8_t* source = nullptr;
  uint32_t kind = 0;
  std::string cliqueName;
  std::string packageName;
  uint32_t first = 0;
  uint32_t index = 0;
  uint32_t count = 0;
};

class ImportTableAttribute : public FrozenAttribute {
 public:
  bool read(RecordCursor& cursor, FrozenReadState& state);
  void write(ByteWeb& web);
  std::vector<ImportEntry> entries;
};

struct DefinedComponentEntry {
  const uint8_t* source = nullptr;
  uint32_t kind = 0;
  uint32_t first = 0;
  uint32_t count = 0;
};

class DefinedComponentTableAttribute : public FrozenAttribute {
 public:
  bool read(RecordCursor& cursor, FrozenReadState& state);
  void write(ByteWeb& web);
  std::vector<DefinedComponentEntry> entries;
};

struct AddressingRange {
  uint32_t first = 0;
  uint32_t count = 0;
};

class ObjectAddressingTableAttribute : public FrozenAttribute {
 public:
  bool read(RecordCursor& cursor, FrozenAttributeHeader header, FrozenReadState& state);
  void write(ByteWeb& web);
  std::vector<AddressingRange> ranges;
  bool rangeStructure = false;
};

class HeapAttribute : public FrozenAttribute {
 public:
  bool read(RecordCursor& cursor, FrozenAttributeHeader header, FrozenReadState& state);
  void write(ByteWeb& web);
  bool littleEndian = false;
  std::vector<std::unique_ptr<FrozenEntity>> entities;
};

class CodeAttribute : public FrozenAttribute {
 public:
  bool read(RecordCursor& cursor, FrozenAttributeHeader header, FrozenReadState& state);
  void write(ByteWeb& web);
  // A copy of the block replaces the code; the attribute becomes present.
  void setCode(const uint8_t* bytes, uint32_t size);
  uint32_t codeSize() const { return static_cast<uint32_t>(code.size()); }

  bool debugSystem = false;
  uint32_t codeType = 0;
  uint32_t entry = 0;
  std::vector<uint8_t> code;
};

class GlobalDataInitializationAttribute : public FrozenAttribute {
 public:
  bool read(RecordCursor& cursor, FrozenReadState& state);
  void write(ByteWeb& web);
  // The script in its record form: length word, opcodes, End byte.
  std::vector<uint8_t> scriptRecord() const;

  uint32_t globalsSize = 0;
  DataInitScript script;
};

class ExternalFunctionNamesAttribute : public FrozenAttribute {
 public:
  bool read(RecordCursor& cursor, FrozenReadState& state);
  void write(ByteWeb& web);
  std::vector<std::string> names;
};

class FunctionOffsetsAttribute : public FrozenAttribute {
 public:
  bool read(RecordCursor& cursor, FrozenReadState& state);
  void write(ByteWeb& web);
  std::vector<uint32_t> offsets;
};

// The bytes of a web, in order.
std::vector<uint8_t> webContents(const ByteWeb& web);
