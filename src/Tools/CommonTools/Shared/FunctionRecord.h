// A native function's name and its parts, by which the linker ties methods
// to native code. Parts of a kind below 16 carry a name; parts whose kind
// has bit 5 carry only kind and value.
#pragma once

#include <cstdint>

#include "Tools/CommonTools/Shared/Item.h"

class FunctionRecord : public Item {
 public:
  struct Part {
    uint32_t kind = 0;
    uint32_t value = 0;
    char* name = nullptr;  // owned; parts of a kind below 16 only
    bool present = false;  // false for a slot read with an unknown kind
  };

  // A record with one part of the kind, value 0 and the name.
  FunctionRecord(const char* name, uint32_t partKind, const char* partName);
  // Function record: count, then each part's kind, value and name offset
  // (from the record's first byte); a named part's name follows its words.
  FunctionRecord(uint32_t index, RecordCursor& record);
  ~FunctionRecord() override;

  void emit(const EmitContext& context, ByteWeb& web) override;
  // Before the linker writes; nothing here.
  virtual void prepareLink(void*) {}
  // One part of kind 1.
  bool isSimple() const;

  uint32_t partCount = 0;
  Part* parts = nullptr;
};
