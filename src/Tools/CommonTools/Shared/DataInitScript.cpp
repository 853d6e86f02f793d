/*
 * Builds a byte program by appending directives to one ByteWeb, and can take in a finished one.
 * Methods that fill the target area also move target by the bytes they cover, so targetOffset
 * tells where the next directive lands. Relocations pass through emitEntry to emitName, which may
 * write a name relative to the one before it; prefixUsed and lastSuffixLength carry that from call
 * to call, so the order of calls shapes the bytes. emit wraps the result in its container.
 */
#include "Tools/CommonTools/Shared/DataInitScript.h"

#include <cstring>

#include "Tools/CommonTools/Shared/ToolFrame.h"
#include "Underpinnings/DataStructures/Assertion.h"
#include "Underpinnings/DataStructures/StringUtilities.h"

namespace {

// The counts of codes 1 to 12.
constexpr uint32_t kCodeCounts[12] = {1, 2, 3, 4, 5, 6, 8, 10, 12, 16, 20, 24};

// Indexed by DataInitBaseKind, so the order has to follow the enum. Kinds 5 and 7 print alike.
constexpr const char* kBaseKindNames[16] = {
    "None",
    "Locator",
    "Class",
    "Operation",
    "ClassOperation",
    "Intrinsic",
    "TransitionVector",
    "Intrinsic",
    "ClassInstanceSize",
    "ClassFieldsOffset",
    "GlobalOffset",
    "CodeOffset",
    "ConstantOffset",
    "PatchedOperationTransitionVector",
    "PatchedClassOperationTransitionVector",
    "PatchedIntrinsicTransitionVector",
};

// Directive opcodes with a count of 1.
constexpr uint8_t kSingle = 1 << 4;

}  // namespace

const char* dataInitBaseKindName(uint32_t kind) { return kind < 16 ? kBaseKindNames[kind] : nullptr; }

// namePrefix is an owned array from here on, not null, so emitName can test its first character
// directly.
DataInitScript::DataInitScript() : web(1, kChunkSize), namePrefix(copyString("")) {}

DataInitScript::~DataInitScript() { delete[] namePrefix; }

// A count in the table needs no operand: 10 gives code 8. Others take the narrowest operand that
// holds them: 7 a byte, 300 a halfword, 70000 a word. 0 is not in the table and gives
// CountCodeByte. The caller writes the operand itself.
uint8_t DataInitScript::countCodeFor(uint32_t n) {
  for (uint8_t code = 1; code <= 12; ++code)
    if (kCodeCounts[code - 1] == n) return code;
  if (n < 256) return CountCodeByte;
  if (n < 65536) return CountCodeHalfword;
  return CountCodeWord;
}

uint32_t DataInitScript::countOfCode(uint8_t code) { return code >= 1 && code <= 12 ? kCodeCounts[code - 1] : 0; }

void DataInitScript::setNamePrefix(const char* prefix) {
  delete[] namePrefix;
  namePrefix = copyString(prefix ? prefix : "");
  // The last name in the script still starts with the old prefix, so dropping its suffix would
  // leave the wrong text. The next name has to go out in full.
  prefixUsed = false;
}

// The length word counts the End byte too: a script of 6 bytes is announced as 7, an empty one as
// 1.
void DataInitScript::emit(ByteWeb& into) const {
  into.emitWord(web.bytesWritten() + 1);
  into.emitWeb(web);
  into.emitByte(SpecialOpCodeScriptEnd);
}

bool DataInitScript::read(const uint8_t*& cursor, const uint8_t* end) {
  // The length word and the End byte make 5 bytes, the least a container can take.
  if (end && end - cursor < 5) return DATA_STRUCTURE_CHECK(false, "script container inside its image");
  uint32_t n = readBigEndianWord(cursor);
  uint32_t scriptLength = n ? n - 1 : 0;
  // Equality is refused as well, because the End byte follows the script: a length word of 7 means
  // 6 script bytes, and 7 bytes must remain.
  if (end && static_cast<uint32_t>(end - cursor) <= scriptLength)
    return DATA_STRUCTURE_CHECK(false, "script container inside its image");
  // The bytes join web before the End byte is looked at, so they are there even when the last
  // check answers false. target does not move.
  web.emitBytes(cursor, scriptLength);
  cursor += scriptLength;
  uint8_t byte = *cursor++;
  return DATA_STRUCTURE_CHECK(byte == SpecialOpCodeScriptEnd, "byte == SpecialOpCodeScriptEnd");
}

// The count takes a full word whatever its size: 3 bytes cost 1 + 4 + 3 = 8 bytes of script and
// move the target by 3.
void DataInitScript::emitCopyBytes(const void* bytes, uint32_t count) {
  emitOpCode(CountCodeWord, OpCodeCopyByte);
  web.emitWord(count);
  web.emitBytes(bytes, count);
  target += count;
}

void DataInitScript::emitAdvance(uint32_t count) {
  uint8_t code = countCodeFor(count);
  emitOpCode(code, OpCodeAdvance);
  // The operand must have the width the code announces, or the bytes after it would be read out of
  // step. Table codes match none of these branches and stand alone.
  if (code == CountCodeByte)
    web.emitByte(static_cast<uint8_t>(count));
  else if (code == CountCodeHalfword)
    web.emitHalfword(static_cast<uint16_t>(count));
  else if (code == CountCodeWord)
    web.emitWord(count);
  target += count;
}

void DataInitScript::emitSetByte(uint8_t value) {
  web.emitByte(kSingle | OpCodeSetByte);
  web.emitByte(value);
  target += 1;
}

void DataInitScript::emitSetHalfword(uint16_t value) {
  web.emitByte(kSingle | OpCodeSetHalfword);
  web.emitHalfword(value);
  target += 2;
}

void DataInitScript::emitSetWord(uint32_t value) {
  web.emitByte(kSingle | OpCodeSetWord);
  web.emitWord(value);
  target += 4;
}

void DataInitScript::emitRelocateGlobal(int32_t offset) { emitWordRelocation(OpCodeRelocateGlobal, offset); }

void DataInitScript::emitRelocateCode(int32_t offset) { emitWordRelocation(OpCodeRelocateCode, offset); }

void DataInitScript::emitRelocateAddendGlobal(int32_t addend) {
  emitWordRelocation(OpCodeRelocateAddendGlobal, addend);
}

void DataInitScript::emitWordRelocation(uint8_t operation, int32_t number) {
  web.emitByte(static_cast<uint8_t>(kSingle | operation));
  web.emitBNum(number);
  // The length of the BNum in the script does not matter here: the relocated word takes 4 bytes of
  // the target.
  target += 4;
}

void DataInitScript::emitReset() {
  web.emitByte(SpecialOpCodeReset);
  target = 0;
}

void DataInitScript::initializeGlobal(uint32_t baseKind, bool optional, const char* name, int32_t component,
                                      int32_t count, uint32_t action) {
  web.emitByte(kSingle | OpCodeRelocate);
  emitEntry(
      RelocationHasBaseKind | RelocationHasName | RelocationHasComponent | RelocationHasCount | RelocationHasAction,
      baseKind, optional, name, component, count);
  // The flags announce an action, but emitEntry stops after the count, so the action byte has to
  // follow at once.
  web.emitByte(static_cast<uint8_t>(action));
  advanceForAction(action);
}

void DataInitScript::initializeGlobal(uint32_t baseKind1, const char* name1, int32_t component1, int32_t count1,
                                      uint32_t baseKind2, const char* name2, int32_t component2, int32_t count2,
                                      uint32_t action) {
  web.emitByte(kSingle | OpCodeRelocate2);
  emitEntry(RelocationHasBaseKind | RelocationHasName | RelocationHasComponent | RelocationHasCount, baseKind1, false,
            name1, component1, count1);
  // The second name may be written relative to the first. The action is announced in this entry
  // alone, so the target moves once for the pair.
  emitEntry(
      RelocationHasBaseKind | RelocationHasName | RelocationHasComponent | RelocationHasCount | RelocationHasAction,
      baseKind2, false, name2, component2, count2);
  web.emitByte(static_cast<uint8_t>(action));
  advanceForAction(action);
}

void DataInitScript::initializeGlobalAtName(uint32_t baseKind, bool optional, const char* name, int32_t component,
                                            int32_t count, uint32_t action) {
  // The "@" becomes part of the suffix: prefix "Lib:" and name "x" give "Lib:@x".
  char* atName = concatenateStrings("@", name);
  initializeGlobal(baseKind, optional, atName, component, count, action);
  delete[] atName;
}

void DataInitScript::initializeGlobalAtName(uint32_t baseKind1, const char* name1, int32_t component1, int32_t count1,
                                            uint32_t baseKind2, const char* name2, int32_t component2, int32_t count2,
                                            uint32_t action) {
  char* atName1 = concatenateStrings("@", name1);
  char* atName2 = concatenateStrings("@", name2);
  initializeGlobal(baseKind1, atName1, component1, count1, baseKind2, atName2, component2, count2, action);
  delete[] atName1;
  delete[] atName2;
}

void DataInitScript::emitEntry(uint8_t flags, uint32_t baseKind, bool optional, const char* name, int32_t component,
                               int32_t count) {
  web.emitByte(flags);
  // The mask keeps the kind clear of the optional bit: kind 6, optional, gives 0x86.
  web.emitByte(static_cast<uint8_t>((baseKind & 0x1F) | (optional ? kBaseKindOptional : 0)));
  emitName(name ? name : "");
  web.emitBNum(component);
  web.emitBNum(count);
}

// With the prefix "Lib:", a first name "abc" goes out as 7, "Lib:abc". A following "de" becomes
// 195, 2, "de": 192 + 3 drops "abc" and leaves the prefix standing.
void DataInitScript::emitName(const char* name) {
  if (namePrefix[0] == 0) {
    emitFullName("", name);
    return;
  }
  size_t suffixLength = std::strlen(name);
  // A drop count above 63 has no compressed form (its length byte would read
  // as an overlong name), and a suffix that makes the name too long has none
  // either: such names go out in full.
  bool compressible =
      prefixUsed && lastSuffixLength <= kLongestDrop && std::strlen(namePrefix) + suffixLength <= kLongestCliqueName;
  if (compressible) {
    web.emitByte(static_cast<uint8_t>(kDropCharacters + lastSuffixLength));
    web.emitByte(static_cast<uint8_t>(suffixLength));
    web.emitBytes(name, static_cast<uint32_t>(suffixLength));
  } else {
    emitFullName(namePrefix, name);
  }
  // After a name that had to be cut the previous name is not prefix and
  // suffix any more, so the next one goes out in full.
  prefixUsed = std::strlen(namePrefix) + suffixLength <= kLongestCliqueName;
  // The cast can cut a suffix length above 255, but prefixUsed is false then and the number goes
  // unused.
  lastSuffixLength = static_cast<uint8_t>(suffixLength);
}

void DataInitScript::emitFullName(const char* first, const char* second) {
  size_t firstLength = std::strlen(first);
  size_t secondLength = std::strlen(second);
  size_t length = firstLength + secondLength;
  if (length > kLongestCliqueName) {
    reportError("name too long for a data-initialization script: %s%s", first, second);
    length = kLongestCliqueName;
  }
  // A length of 130 is written as 128, 130. Without the marker, a length from 192 up would read as
  // a drop count.
  if (length >= kLongNameLength) web.emitByte(kLongNameLength);
  web.emitByte(static_cast<uint8_t>(length));
  // Parts of 200 and 100 characters are cut to 255: 200 from the first, 55 from the second.
  size_t fromFirst = firstLength < length ? firstLength : length;
  web.emitBytes(first, static_cast<uint32_t>(fromFirst));
  web.emitBytes(second, static_cast<uint32_t>(length - fromFirst));
}

// Action codes are not sizes: 17 stores 8 bytes. An unknown action is already in the script when
// its error is reported, and target stays put.
void DataInitScript::advanceForAction(uint32_t action) {
  switch (action) {
    case ActionNone:
    case ActionCheck:
      break;
    case ActionStoreByte:
      target += 1;
      break;
    case ActionStoreHalfword:
      target += 2;
      break;
    case ActionStoreWord:
      target += 4;
      break;
    case ActionStoreTransitionVector:
      target += 8;
      break;
    default:
      reportError("unknown kind in initializeGlobal");
  }
}
