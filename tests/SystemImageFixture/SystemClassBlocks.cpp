/*
 * Turns a linked system class into the big-endian bytes of its class object, or of its unlinked
 * class. Both builders begin with a zeroed fixed part, append the variable parts behind it, and
 * store each part's offset from the start of the block in a halfword of the fixed part. Since the
 * fixed part comes first, no appended part can start at 0, which leaves 0 free to mean an absent
 * part. Counts are held against the framework's limits, and one that is too large throws
 * std::length_error.
 */
#include "SystemImageFixture/SystemClassBlocks.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "Underpinnings/ObjectFramework/AbbreviatedClass.h"
#include "Underpinnings/ObjectFramework/ClassObject.h"
#include "Underpinnings/ObjectFramework/MethodList.h"
#include "Underpinnings/ObjectFramework/ObjectFormats.h"
#include "Underpinnings/ObjectFramework/UnlinkedClass.h"

namespace {

using Bytes = SystemImageBytes;

void PutHalfword(Bytes& bytes, uint32_t value) {
  bytes.push_back(uint8_t(value >> 8));
  bytes.push_back(uint8_t(value));
}
void PutWord(Bytes& bytes, uint32_t value) {
  PutHalfword(bytes, value >> 16);
  PutHalfword(bytes, value);
}
// Overwrites two bytes that must already exist. The buffer comes by reference and is indexed only
// here, so an append made while the arguments are evaluated may reallocate it without harm.
void SetHalfword(Bytes& bytes, uint32_t at, uint32_t value) {
  bytes[at] = uint8_t(value >> 8);
  bytes[at + 1] = uint8_t(value);
}
// Pads relative to the start of the block, so a part is aligned in memory only if the block itself
// is placed on such a boundary.
void Align(Bytes& bytes, uint32_t multiple) {
  while (bytes.size() % multiple != 0) bytes.push_back(0);
}

// A count equal to the limit passes.
void RequireWithin(size_t count, size_t limit, const LinkedSystemClass& linked, const char* what) {
  if (count > limit)
    throw std::length_error("system image: class " + std::to_string(linked.number.Value()) + " has too many " + what);
}

// Appends a class-number list (u16 count, the numbers) at a halfword and
// answers its offset; nothing and 0 for an empty list.
uint32_t AppendClassList(Bytes& bytes, const std::vector<uint32_t>& numbers) {
  if (numbers.empty()) return 0;
  Align(bytes, 2);
  uint32_t offset = uint32_t(bytes.size());
  PutHalfword(bytes, uint32_t(numbers.size()));
  for (uint32_t number : numbers) PutHalfword(bytes, number);
  return offset;
}

// Appends a method list (header without hint data, the entries by number)
// at a word and answers its offset; nothing and 0 for no methods.
uint32_t AppendMethodList(Bytes& bytes, const std::vector<MethodEntry>& methods, const LinkedSystemClass& linked) {
  if (methods.empty()) return 0;
  RequireWithin(methods.size(), maxTransferMethods, linked, "methods in one list");
  std::vector<MethodEntry> entries = methods;
  // Entries that compare equal keep the order of the input.
  std::stable_sort(entries.begin(), entries.end(), CompareMethodEntries);
  Align(bytes, 4);
  uint32_t offset = uint32_t(bytes.size());
  // The top bit is a flag beside the count, so three methods give 0x8003; the count has to stay
  // below 0x8000.
  PutHalfword(bytes, uint32_t(entries.size()) | 0x8000);  // every number fits in 16 bits
  PutHalfword(bytes, 0);
  for (const MethodEntry& entry : entries) {
    PutWord(bytes, entry.word0);
    PutWord(bytes, entry.codeAddress);
  }
  return offset;
}

}  // namespace

SystemImageBytes SystemClassObjectBytes(const LinkedSystemClass& linked) {
  // The sum is taken before duplicates are removed, so a class named in both lists counts twice.
  RequireWithin(linked.implementation.size() + linked.interfaces.size(), maxSuperclasses, linked, "superclasses");
  RequireWithin(linked.mixinOffsets.size(), maxMixinOffsets, linked, "mixins");
  Bytes bytes(kClassObjectFixedSize, 0);
  SetHalfword(bytes, ClassObject::implementationSuperOffsetOffset, AppendClassList(bytes, linked.implementation));
  // The interface list is the sorted union of both lists: implementation 7, 3 and interfaces 3, 5
  // give 3, 5, 7. The implementation list above keeps its given order.
  std::vector<uint32_t> interfaces = linked.implementation;
  interfaces.insert(interfaces.end(), linked.interfaces.begin(), linked.interfaces.end());
  std::sort(interfaces.begin(), interfaces.end());
  interfaces.erase(std::unique(interfaces.begin(), interfaces.end()), interfaces.end());
  SetHalfword(bytes, ClassObject::interfaceSuperOffsetOffset, AppendClassList(bytes, interfaces));
  SetHalfword(bytes, ClassObject::objectMethodOffsetOffset, AppendMethodList(bytes, linked.operations, linked));
  SetHalfword(bytes, ClassObject::classMethodOffsetOffset, AppendMethodList(bytes, linked.classOperations, linked));
  // The mixins' field starts: a count, a halfword of 0, then per mixin its
  // number and the offset of its fields.
  Align(bytes, 4);
  // Unlike the other parts, this table is written even without mixins, as a count of 0, so its
  // offset is never 0.
  SetHalfword(bytes, ClassObject::mixinFieldStartsOffsetOffset, uint32_t(bytes.size()));
  PutHalfword(bytes, uint32_t(linked.mixinOffsets.size()));
  PutHalfword(bytes, 0);
  for (const MixinFieldsOffset& mixin : linked.mixinOffsets) {
    PutHalfword(bytes, mixin.mixinClass.Value());
    PutHalfword(bytes, mixin.offset);
  }
  return bytes;
}

ClassNumber SystemUnlinkedClassClass(const LinkedSystemClass& linked) {
  return linked.classOfClassObject == kScriptClassClass ? kUnlinkedScriptClassClass : kUnlinkedClassWithInstancesClass;
}

SystemImageBytes SystemUnlinkedClassBytes(const LinkedSystemClass& linked) {
  using F = UnlinkedClassFields;
  RequireWithin(linked.immediate.size(), maxImmediateSuperclasses, linked, "immediate superclasses");
  RequireWithin(linked.extraInterfaces.size(), maxImmediateSuperclasses, linked, "extra interfaces");
  RequireWithin(linked.fieldFormats.size(), kMaxFixedFormatWords, linked, "field words");
  Bytes bytes(F::withInstancesSize, 0);
  SetHalfword(bytes, F::superclassesOffset, AppendClassList(bytes, linked.immediate));
  SetHalfword(bytes, F::extraInterfacesOffset, AppendClassList(bytes, linked.extraInterfaces));
  // The class's own words: up to three inline, else a count byte and the
  // formats two to a byte.
  uint32_t words = uint32_t(linked.fieldFormats.size());
  uint32_t format = 0;
  if (words >= 1 && words <= 3) {
    // The first word's format goes in the lowest four bits: formats 1, 2, 3 give 0x321 below the
    // count and the inline bit. With no words the halfword stays 0.
    format = F::inlineFormatBit | words << F::inlineCountPos;
    for (uint32_t i = 0; i < words; ++i) format |= uint32_t(linked.fieldFormats[i] & 0xF) << (4 * i);
  } else if (words > 3) {
    // The offset is taken before the bytes are added, and needs no alignment because the stored
    // form is read from a count byte.
    format = uint32_t(bytes.size());
    Bytes stored = AbbreviatedClassBytes(linked.fieldFormats);
    bytes.insert(bytes.end(), stored.begin(), stored.end());
  }
  SetHalfword(bytes, F::fieldsFormatOffset, format);
  SetHalfword(bytes, F::operationsOffset, AppendMethodList(bytes, linked.operations, linked));
  SetHalfword(bytes, F::intrinsicsOffset, AppendMethodList(bytes, linked.intrinsics, linked));
  SetHalfword(bytes, F::classOperationsOffset, AppendMethodList(bytes, linked.classOperations, linked));
  // A stored format can end on an odd byte when no method list follows it, so the block is filled
  // up to a whole word.
  Align(bytes, 4);
  return bytes;
}

SystemImageBytes AbbreviatedClassBytes(std::span<const uint8_t> wordFormats) {
  if (wordFormats.size() > kMaxFixedFormatWords) throw std::length_error("system image: a format of too many words");
  uint32_t words = uint32_t(wordFormats.size());
  Bytes bytes(AbbreviatedClassExtraSize(words), 0);
  bytes[0] = uint8_t(words);
  // The earlier word of each pair takes the high four bits, the reverse of the inline form:
  // formats 1, 2, 3, 4, 5 give the bytes 05 12 34 50.
  for (uint32_t i = 0; i < words; ++i) bytes[1 + i / 2] |= uint8_t((wordFormats[i] & 0xF) << (i % 2 == 0 ? 4 : 0));
  return bytes;
}
