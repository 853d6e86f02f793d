// The data-initialization script: the byte program with which the package
// loader builds a package's global data and patches its native code at load
// time. The linker and the package builder write it with DataInitScript; the
// dumper prints it and the operating system runs it.
//
// Each directive is an opcode byte: the high nibble a count code, the low
// nibble the operation. Multi-byte operands are big-endian; numbers are BNums.
#pragma once

#include <cstdint>

#include "Tools/CommonTools/Shared/ByteWeb.h"
#include "Underpinnings/DataStructures/DataInitializationOperations.h"

// The flag bits of a relocation entry, one for each part that follows.
enum DataInitRelocationFlag : uint8_t {
  RelocationHasBaseKind = 0x80,
  RelocationHasName = 0x40,
  RelocationHasComponent = 0x20,
  RelocationHasCount = 0x10,
  RelocationHasCharacter = 0x08,
  RelocationHasScale = 0x04,
  RelocationHasAddend = 0x02,
  RelocationHasAction = 0x01,
};

// Bit 7 of the base-kind byte: the loader does not check the name against
// its imports.
constexpr uint8_t kBaseKindOptional = 0x80;

enum DataInitBaseKind : uint8_t {
  BaseKindNone = 0,
  BaseKindLocator = 1,
  BaseKindClass = 2,
  BaseKindOperation = 3,
  BaseKindClassOperation = 4,
  BaseKindIntrinsic = 5,
  BaseKindTransitionVector = 6,
  BaseKindIntrinsic2 = 7,
  BaseKindClassInstanceSize = 8,
  BaseKindClassFieldsOffset = 9,
  BaseKindGlobalOffset = 10,
  BaseKindCodeOffset = 11,
  BaseKindConstantOffset = 12,
  BaseKindPatchedOperationTransitionVector = 13,
  BaseKindPatchedClassOperationTransitionVector = 14,
  BaseKindPatchedIntrinsicTransitionVector = 15,
};

enum DataInitAction : uint8_t {
  ActionNone = 0,
  ActionStoreByte = 1,
  ActionStoreHalfword = 2,
  ActionStoreWord = 4,
  ActionStoreTransitionVector = 17,
  ActionCheck = 18,
};

// Clique-name length bytes: 128 announces a length byte of 128 to 255;
// 192 + k drops the last k characters of the previous name.
constexpr uint8_t kLongNameLength = 128;
constexpr uint8_t kDropCharacters = 192;
constexpr uint32_t kLongestDrop = 63;
constexpr uint32_t kLongestCliqueName = 255;

// The name of a base kind as the dumper prints it; null for an unknown kind.
const char* dataInitBaseKindName(uint32_t kind);

class DataInitScript {
 public:
  static constexpr uint32_t kChunkSize = 1024;

  DataInitScript();
  ~DataInitScript();
  DataInitScript(const DataInitScript&) = delete;
  DataInitScript& operator=(const DataInitScript&) = delete;

  // The count code for n units (0 is never chosen), and the count of codes 1
  // to 12 (0 for the others).
  static uint8_t countCodeFor(uint32_t n);
  static uint32_t countOfCode(uint8_t code);

  // Text put in front of every name that initializeGlobal writes; null clears it.
  void setNamePrefix(const char* prefix);

  // The container form: word (script length + 1), the script, the End byte.
  void emit(ByteWeb& into) const;
  // Appends the script of a container and leaves the cursor after it. With
  // an end, a container that runs past it is refused; a container without
  // its End byte is refused in any case. Answers whether it was sound.
  bool read(const uint8_t*& cursor, const uint8_t* end = nullptr);

  void emitCopyBytes(const void* bytes, uint32_t count);
  void emitAdvance(uint32_t count);
  void emitAdvanceWord() { emitAdvance(4); }
  void emitSetByte(uint8_t value);
  void emitSetHalfword(uint16_t value);
  void emitSetWord(uint32_t value);
  void emitRelocateGlobal(int32_t offset);
  void emitRelocateCode(int32_t offset);
  void emitRelocateAddendGlobal(int32_t addend);
  void emitReset();
  // A special opcode byte (count code 0) as it is, such as StartReplaces.
  void emitSpecialOpCode(uint8_t operation) { emitOpCode(CountCodeNone, operation & 0xF); }

  // One Relocate entry storing a value found by base kind, clique name and
  // component, the way the action says.
  void initializeGlobal(uint32_t baseKind, bool optional, const char* name, int32_t component, int32_t count,
                        uint32_t action);
  // A Relocate2 pair: the first entry has no action, the second the action.
  void initializeGlobal(uint32_t baseKind1, const char* name1, int32_t component1, int32_t count1, uint32_t baseKind2,
                        const char* name2, int32_t component2, int32_t count2, uint32_t action);
  // The same with "@" put in front of each name.
  void initializeGlobalAtName(uint32_t baseKind, bool optional, const char* name, int32_t component, int32_t count,
                              uint32_t action);
  void initializeGlobalAtName(uint32_t baseKind1, const char* name1, int32_t component1, int32_t count1,
                              uint32_t baseKind2, const char* name2, int32_t component2, int32_t count2,
                              uint32_t action);

  const ByteWeb& bytes() const { return web; }
  uint32_t length() const { return web.bytesWritten(); }
  // Offset of the target from the start of the area being initialized.
  uint32_t targetOffset() const { return target; }
  void setTargetOffset(uint32_t offset) { target = offset; }

 private:
  void emitOpCode(uint8_t countCode, uint8_t operation) {
    web.emitByte(static_cast<uint8_t>(countCode << 4 | operation));
  }
  // One word at the target relocated by a BNum.
  void emitWordRelocation(uint8_t operation, int32_t number);
  void emitEntry(uint8_t flags, uint32_t baseKind, bool optional, const char* name, int32_t component, int32_t count);
  void emitName(const char* name);
  void emitFullName(const char* first, const char* second);
  void advanceForAction(uint32_t action);

  ByteWeb web;
  char* namePrefix;
  bool prefixUsed = false;
  uint8_t lastSuffixLength = 0;
  uint32_t target = 0;
};
