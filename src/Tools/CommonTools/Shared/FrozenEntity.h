// The objects of a frozen package's heap as the tools keep them: each one
// reads its body after the header word, writes itself back in the same
// encoding and prints itself for the dumper.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

#include "Tools/CommonTools/Shared/ByteWeb.h"
#include "Tools/CommonTools/Shared/FrozenFormat.h"
#include "Tools/CommonTools/Shared/RecordCursor.h"

class FrozenEntity {
 public:
  FrozenEntity(const uint8_t* source, uint32_t header)
      : source(source), header(header), generation(FrozenObjectHeader{header}.Generation()),
        prohibitWrites(FrozenObjectHeader{header}.ProhibitWrites()) {}
  virtual ~FrozenEntity() = default;
  FrozenEntity(const FrozenEntity&) = delete;
  FrozenEntity& operator=(const FrozenEntity&) = delete;

  virtual void write(ByteWeb& web) const;
  // One object as the dumper prints it; the offset is where the caller says it lies.
  virtual void dump(std::FILE* stream, uint32_t offset) const;

  // Reads one object from the header word at the cursor. Null at the end of
  // a heap (a zero word, consumed) and on a failure recorded in state.
  static std::unique_ptr<FrozenEntity> read(RecordCursor& cursor, bool littleEndian, FrozenReadState& state);

  const uint8_t* sourceAddress() const { return source; }
  uint32_t headerWord() const { return header; }
  uint32_t frozenGeneration() const { return generation; }
  bool prohibitsWrites() const { return prohibitWrites; }

 private:
  const uint8_t* source;  // the header word in the input, null when built
  uint32_t header;
  uint32_t generation;
  bool prohibitWrites;
};

class UnattachedEntity : public FrozenEntity {
 public:
  UnattachedEntity(const uint8_t* source, uint32_t header)
      : FrozenEntity(source, header), locatorKind(header & kFrozenClassNumberMask) {}
  void dump(std::FILE* stream, uint32_t offset) const override;
  uint32_t unattachedKind() const { return locatorKind; }

 private:
  uint32_t locatorKind;
};

class BlockEntity : public FrozenEntity {
 public:
  // name: the counted-text record of a named object (count halfword,
  // characters, padding) kept as stored; empty when there is none.
  BlockEntity(const uint8_t* source, uint32_t header, bool littleEndian, std::vector<uint8_t> name,
              std::vector<uint8_t> bytes);
  void write(ByteWeb& web) const override;
  void dump(std::FILE* stream, uint32_t offset) const override;

  bool isLittleEndian() const { return littleEndian; }
  bool extraIsList() const { return extraList; }
  uint32_t sharingState() const { return sharing; }
  uint32_t classID() const { return classNumber; }
  uint32_t length() const { return static_cast<uint32_t>(contents.size()); }
  const std::vector<uint8_t>& bytes() const { return contents; }
  const std::vector<uint8_t>& nameRecord() const { return name; }

 private:
  bool littleEndian;
  bool extraList;
  uint32_t sharing;
  uint32_t classNumber;
  std::vector<uint8_t> name;
  std::vector<uint8_t> contents;
};

class IndirectEntity : public FrozenEntity {
 public:
  IndirectEntity(const uint8_t* source, uint32_t header, uint32_t refID) : FrozenEntity(source, header), ref(refID) {}
  void write(ByteWeb& web) const override;
  void dump(std::FILE* stream, uint32_t offset) const override;
  uint32_t refID() const { return ref; }

 private:
  uint32_t ref;
};
