// The tools' in-memory frozen package: read from a buffer into attribute
// objects that keep every field, changed by the package builder, written
// back in the same encoding and printed by the dumper.
//
// Reading is bounded: every attribute body is read within its length (the
// attributes that end themselves, written with length 0 by the operating
// system, within the package), so damaged input is reported, never overread.
#pragma once

#include <cstdint>
#include <cstdio>

#include "Tools/CommonTools/Shared/FrozenAttributes.h"
#include "Tools/CommonTools/Shared/FrozenFormat.h"

class FrozenPackage {
 public:
  using VersionCallback = void (*)(uint32_t version, void* userData);
  using AttributeCallback = void (*)(const uint8_t* headerAddress, uint32_t header, void* userData);

  FrozenPackage() = default;
  FrozenPackage(const FrozenPackage&) = delete;
  FrozenPackage& operator=(const FrozenPackage&) = delete;

  // Reads one package of at most length bytes from the cursor and leaves the
  // cursor after its closing zero word (or at the end). Unknown attributes
  // are reported as errors and skipped. A bad stream or object header is
  // answered, not reported; a package that fails a check of its contents is
  // reported with the check's text and answered as refused.
  FrozenReadStatus read(const uint8_t*& cursor, uint32_t length, VersionCallback versionCallback,
                        AttributeCallback attributeCallback, void* userData);
  // The tools' form: a bad header is a fatal error; answers whether the
  // package was read (false when it was refused).
  bool Read(const uint8_t*& cursor, uint32_t length, VersionCallback versionCallback,
            AttributeCallback attributeCallback, void* userData);

  // Encodes the package; writes it to the stream unless an error has been
  // reported. Answers the bytes of the encoding.
  uint32_t Write(std::FILE* stream);
  // The encoding alone.
  void encode(ByteWeb& web);

  uint32_t version = 0;
  AbbreviatedClassesAttribute abbreviatedClasses;
  ImportTableAttribute importTable;
  DefinedComponentTableAttribute definedComponentTable;
  ObjectAddressingTableAttribute objectAddressingTable;
  HeapAttribute heap;
  CodeAttribute code;
  GlobalDataInitializationAttribute globalDataInitialization;
  ExternalFunctionNamesAttribute externalFunctionNames;
  FunctionOffsetsAttribute functionOffsets;

 private:
  bool readAttribute(RecordCursor& cursor, FrozenAttributeHeader header, FrozenReadState& state);
  bool readSelfEnding(RecordCursor& cursor, FrozenAttributeHeader header, FrozenReadState& state);
};
