// Blocks of initialized data that a segment carries in its data section,
// each with one or more representations. No representation kind is defined
// by these tools: a data section read from a file is stepped over, record by
// record, and the items keep only their count of representations.
#pragma once

#include <cstdint>

#include "Tools/CommonTools/Shared/ByteWeb.h"
#include "Tools/CommonTools/Shared/Item.h"

class DataRepresentation {
 public:
  // Empty: kind byte and length -1.
  explicit DataRepresentation(uint32_t word);
  // The kind byte and a 32-bit length from the record, which is advanced.
  DataRepresentation(uint32_t word, RecordCursor& record);
  virtual ~DataRepresentation() = default;
  DataRepresentation(const DataRepresentation&) = delete;
  DataRepresentation& operator=(const DataRepresentation&) = delete;

  virtual int32_t kind() const = 0;
  virtual int32_t key() const { return 0; }
  virtual void append(DataRepresentation*) {}
  // Exactly one byte: the kind.
  virtual void emitKind(ByteWeb& web) = 0;
  virtual void emitContents(const EmitContext& context, ByteWeb& web, const ByteWebPosition& firstByte);
  virtual void prepareLink(void*) {}

  uint32_t word;
  int32_t kindByte = -1;
  int32_t length = -1;
};

class Data : public Entity {
 public:
  // Takes the representations (owned).
  Data(uint32_t count, DataRepresentation** representations);
  // Record: the count, then each representation record stepped over by its
  // length.
  Data(uint32_t index, RecordCursor& record);
  ~Data() override;

  virtual void emit(const EmitContext& context, ByteWeb& web);
  virtual void prepareLink(void* argument);

  // 0 without representations, -1 with several.
  int32_t kind() const;
  int32_t key() const;
  // Puts the other single representation's contents after this one's.
  void append(Data* other);

  uint32_t nRepresentations = 0;
  DataRepresentation** dataRepresentations = nullptr;  // slots may be null
  uint32_t offset = 0;
};
