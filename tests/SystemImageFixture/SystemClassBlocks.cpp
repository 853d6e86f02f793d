#include "SystemImageFixture/SystemClassBlocks.h"

#include <algorithm>
#include <set>
#include <stdexcept>
#include <string>

#include "Underpinnings/ObjectFramework/AbbreviatedClass.h"
#include "Underpinnings/ObjectFramework/ClassObject.h"
#include "Underpinnings/ObjectFramework/MethodList.h"
#include "Underpinnings/ObjectFramework/ObjectFormats.h"
#include "Underpinnings/ObjectFramework/UnlinkedClass.h"
#include "SystemClassRows/SystemClassRegistry.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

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
void SetHalfword(Bytes& bytes, uint32_t at, uint32_t value) {
  bytes[at] = uint8_t(value >> 8);
  bytes[at + 1] = uint8_t(value);
}
void Align(Bytes& bytes, uint32_t multiple) {
  while (bytes.size() % multiple != 0) bytes.push_back(0);
}

void RequireWithin(size_t count, size_t limit, const SystemClass& row, const char* what) {
  if (count > limit) throw std::length_error(std::string("system image: ") + row.name + " has too many " + what);
}

// Appends a class-number list (u16 count, the numbers) at a halfword and
// answers its offset; nothing and 0 for an empty list.
uint32_t AppendClassList(Bytes& bytes, const std::vector<uint16_t>& numbers) {
  if (numbers.empty()) return 0;
  Align(bytes, 2);
  uint32_t offset = uint32_t(bytes.size());
  PutHalfword(bytes, uint32_t(numbers.size()));
  for (uint16_t number : numbers) PutHalfword(bytes, number);
  return offset;
}

// Appends a method list (header without hint data, the entries by number)
// at a word and answers its offset; nothing and 0 for no methods.
uint32_t AppendMethodList(Bytes& bytes, std::span<const SystemMethod> methods, const SystemClass& row) {
  if (methods.empty()) return 0;
  RequireWithin(methods.size(), maxTransferMethods, row, "methods in one list");
  std::vector<MethodEntry> entries;
  for (const SystemMethod& method : methods) entries.push_back(method.Entry());
  std::stable_sort(entries.begin(), entries.end(), CompareMethodEntries);
  Align(bytes, 4);
  uint32_t offset = uint32_t(bytes.size());
  PutHalfword(bytes, uint32_t(entries.size()) | 0x8000);  // every number fits in 16 bits
  PutHalfword(bytes, 0);
  for (const MethodEntry& entry : entries) {
    PutWord(bytes, entry.word0);
    PutWord(bytes, entry.codeAddress);
  }
  return offset;
}

std::vector<uint16_t> Numbers(std::span<const uint16_t> list) { return {list.begin(), list.end()}; }

}  // namespace

SystemImageBytes SystemClassObjectBytes(const SystemClass& row) {
  RequireWithin(row.precedence.size() + row.extraInterfaces.size(), maxSuperclasses, row, "superclasses");
  Bytes bytes(kClassObjectFixedSize, 0);
  SetHalfword(bytes, ClassObject::implementationSuperOffsetOffset, AppendClassList(bytes, Numbers(row.precedence)));
  std::vector<uint16_t> interfaces = Numbers(row.precedence);
  interfaces.insert(interfaces.end(), row.extraInterfaces.begin(), row.extraInterfaces.end());
  std::sort(interfaces.begin(), interfaces.end());
  interfaces.erase(std::unique(interfaces.begin(), interfaces.end()), interfaces.end());
  SetHalfword(bytes, ClassObject::interfaceSuperOffsetOffset, AppendClassList(bytes, interfaces));
  SetHalfword(bytes, ClassObject::objectMethodOffsetOffset, AppendMethodList(bytes, row.operations, row));
  SetHalfword(bytes, ClassObject::classMethodOffsetOffset, AppendMethodList(bytes, row.classOperations, row));
  // The mixin field starts: no mixins.
  Align(bytes, 4);
  SetHalfword(bytes, ClassObject::mixinFieldStartsOffsetOffset, uint32_t(bytes.size()));
  PutWord(bytes, 0);
  return bytes;
}

std::vector<uint16_t> ImmediateSuperclasses(const SystemClass& row) {
  std::vector<uint16_t> immediate;
  std::set<uint16_t> ancestors;
  for (uint16_t number : row.precedence) {
    if (ancestors.contains(number)) continue;
    immediate.push_back(number);
    ancestors.insert(number);
    if (const SystemClass* above = FindSystemClass(ClassNumber(number)))
      ancestors.insert(above->precedence.begin(), above->precedence.end());
  }
  return immediate;
}

ClassNumber SystemUnlinkedClassClass(const SystemClass& row) {
  return row.classOfClassObject == kScriptClassClass ? kUnlinkedScriptClassClass : kUnlinkedClassWithInstancesClass;
}

SystemImageBytes SystemUnlinkedClassBytes(const SystemClass& row) {
  using F = UnlinkedClassFields;
  std::vector<uint16_t> immediate = ImmediateSuperclasses(row);
  RequireWithin(immediate.size(), maxImmediateSuperclasses, row, "immediate superclasses");
  RequireWithin(row.extraInterfaces.size(), maxImmediateSuperclasses, row, "extra interfaces");
  RequireWithin(row.fieldFormats.size(), kMaxFixedFormatWords, row, "field words");
  Bytes bytes(F::withInstancesSize, 0);
  SetHalfword(bytes, F::superclassesOffset, AppendClassList(bytes, immediate));
  SetHalfword(bytes, F::extraInterfacesOffset, AppendClassList(bytes, Numbers(row.extraInterfaces)));
  // The class's own words: up to three inline, else a count byte and the
  // formats two to a byte.
  uint32_t words = uint32_t(row.fieldFormats.size());
  uint32_t format = 0;
  if (words >= 1 && words <= 3) {
    format = F::inlineFormatBit | words << F::inlineCountPos;
    for (uint32_t i = 0; i < words; ++i) format |= uint32_t(row.fieldFormats[i] & 0xF) << (4 * i);
  } else if (words > 3) {
    format = uint32_t(bytes.size());
    Bytes stored = AbbreviatedClassBytes(row.fieldFormats);
    bytes.insert(bytes.end(), stored.begin(), stored.end());
  }
  SetHalfword(bytes, F::fieldsFormatOffset, format);
  SetHalfword(bytes, F::operationsOffset, AppendMethodList(bytes, row.operations, row));
  SetHalfword(bytes, F::intrinsicsOffset, AppendMethodList(bytes, row.intrinsics, row));
  SetHalfword(bytes, F::classOperationsOffset, AppendMethodList(bytes, row.classOperations, row));
  Align(bytes, 4);
  return bytes;
}

std::vector<uint8_t> SystemClassFixedFormat(const SystemClass& row) {
  std::vector<uint8_t> formats;
  for (size_t i = row.precedence.size(); i-- > 0;)
    if (const SystemClass* above = FindSystemClass(ClassNumber(row.precedence[i])))
      formats.insert(formats.end(), above->fieldFormats.begin(), above->fieldFormats.end());
  formats.insert(formats.end(), row.fieldFormats.begin(), row.fieldFormats.end());
  return formats;
}

SystemImageBytes AbbreviatedClassBytes(std::span<const uint8_t> wordFormats) {
  if (wordFormats.size() > kMaxFixedFormatWords) throw std::length_error("system image: a format of too many words");
  uint32_t words = uint32_t(wordFormats.size());
  Bytes bytes(AbbreviatedClassExtraSize(words), 0);
  bytes[0] = uint8_t(words);
  for (uint32_t i = 0; i < words; ++i) bytes[1 + i / 2] |= uint8_t((wordFormats[i] & 0xF) << (i % 2 == 0 ? 4 : 0));
  return bytes;
}
