#include "Underpinnings/ObjectFramework/ClassObject.h"

#include <algorithm>
#include <vector>

#include "Platform/Board/AddressSpaceLayout.h"
#include "Underpinnings/MemoryManager/BlockHeader.h"
#include "Underpinnings/ObjectFramework/Locator.h"
#include "Underpinnings/ObjectFramework/ObjectClass.h"
#include "Underpinnings/ObjectFramework/ObjectResizing.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"
#include "Underpinnings/ObjectFramework/RuntimeChecks.h"
#include "Underpinnings/ObjectFramework/RuntimeFailure.h"

namespace {

using Bytes = std::vector<uint8_t>;

void PutHalfword(Bytes& bytes, uint32_t value) {
  bytes.push_back(uint8_t(value >> 8));
  bytes.push_back(uint8_t(value));
}
void PutWord(Bytes& bytes, uint32_t value) {
  PutHalfword(bytes, value >> 16);
  PutHalfword(bytes, value);
}

Address DataOf(RAMReference object) { return Locator::Of(object).DereferenceIfIndirect(); }

// Offsets are halfwords; an object grown past them cannot be described.
uint16_t AsOffset(uint32_t size) {
  if (size > 0xFFFF) FailCannotAllocateMemory();
  return uint16_t(size);
}

uint16_t AppendAt(RAMReference classObject, const Bytes& bytes) {
  uint16_t offset = AsOffset(Object_ObjectSize(classObject));
  Object_AppendBytes(classObject, bytes.data(), uint32_t(bytes.size()));
  return offset;
}

void StoreField(RAMReference classObject, uint32_t fieldOffset, uint16_t value) {
  Board::Store16(DataOf(classObject) + fieldOffset, value);
}

// The block's extra part becomes a list: the extra bytes move up one word,
// the freed word is the list header.
void MakeExtraAList(RAMReference classObject, uint32_t numElements, uint32_t wordsFormat) {
  uint32_t size = Object_ObjectSize(classObject);
  uint32_t extra = size - kClassObjectFixedSize;
  Object_SetObjectSize(classObject, size + 4);
  Address data = DataOf(classObject);
  Address extraData = data + kClassObjectFixedSize;
  for (uint32_t i = extra; i-- > 0;) Board::Store8(extraData + 4 + i, Board::Load8(extraData + i));
  CommonHeader header = CommonHeader::OfData(data);
  header.SetExtraIsListBlock(true);
  Board::Store32(extraData, (wordsFormat << 24) | numElements);
}

// A class of the system image is linked ahead: its block shares the method
// lists of its unlinked class, which the linker writes as the next block of
// the image, so the class's list offsets reach into that block. A class
// object in the image is seen to the end of the block after it; the image
// is read-only, and a block past the image's window is never read.
uint32_t ImageClassViewSize(Address data, uint32_t size) {
  if (!Board::kROMImage.Contains(data)) return size;
  const Address next = Address((data.Value() + size + 7) & ~7u) + CommonHeader::size;
  if (!Board::kROMImage.Contains(next) || next - Board::kROMImage.base < CommonHeader::size) return size;
  const uint64_t end = uint64_t(next - data) + MovableBlock::FromData(next).LogicalLength();
  if (uint64_t(data - Board::kROMImage.base) + end > Board::kROMImage.size) return size;
  return uint32_t(end);
}

}  // namespace

ClassObject ClassObject::Of(RAMReference classObject) {
  if (!IsUsableReference(classObject)) return ClassObject();
  Address data = DataOf(classObject);
  if (data.IsNil()) return ClassObject();
  return ClassObject(data, ImageClassViewSize(data, Object_ObjectSize(classObject)));
}

uint32_t ClassObject::SuperclassCount(uint32_t offset) const {
  if (offset == 0) return 0;
  TAVEL_CHECK_TEXT((offset & 1) == 0, "(offset & 1) == 0");
  if ((offset & 1) != 0 || uint64_t(offset) + 2 > size_) return 0;
  uint32_t count = Halfword(offset);
  if (uint64_t(offset) + 2 + 2 * uint64_t(count) > size_) return 0;
  return count;
}

Address ClassObject::MethodListAt(uint32_t offset) const {
  if (offset == 0) return kNilAddress;
  MethodData list(address_ + offset);
  if (uint64_t(offset) + 4 > size_ || !MethodListIsSound(offset, size_, list)) return kNilAddress;
  return list.GetAddress();
}

bool CompareUnsignedShorts(uint16_t a, uint16_t b) { return a < b; }

uint16_t SetUpClassList(RAMReference classObject, const SuperclassList* superclasses,
                        const SuperclassList* extraSuperclasses, bool sorted) {
  std::vector<uint16_t> numbers;
  for (const SuperclassList* list : {superclasses, extraSuperclasses}) {
    if (list == nullptr) continue;
    uint32_t count = std::min(list->numClasses, maxSuperclasses);
    for (uint32_t i = 0; i < count; ++i) numbers.push_back(uint16_t(list->classes[i].Value()));
  }
  if (numbers.empty()) return 0;
  TAVEL_CHECK_TEXT(numbers.size() <= maxSuperclasses, "numClasses <= maxSuperclasses");
  // Two lists never hold more than one list's room together; what does not
  // fit is not kept.
  if (numbers.size() > maxSuperclasses) numbers.resize(maxSuperclasses);
  if (sorted) {
    std::sort(numbers.begin(), numbers.end(), CompareUnsignedShorts);
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
  }
  AlignHalfword(classObject);
  Bytes bytes;
  PutHalfword(bytes, uint32_t(numbers.size()));
  for (uint16_t number : numbers) PutHalfword(bytes, number);
  return AppendAt(classObject, bytes);
}

uint16_t SetUpMethodList(RAMReference classObject, const MethodList* methods) {
  if (methods == nullptr || methods->numMethods == 0) return 0;
  uint32_t count = std::min(methods->numMethods, maxTransferMethods);
  std::vector<MethodEntry> entries(methods->methods, methods->methods + count);
  std::stable_sort(entries.begin(), entries.end(), CompareMethodEntries);
  AlignWord(classObject);
  Bytes bytes;
  PutHalfword(bytes, (count & MethodData::numMethodsMask) | 0x8000);
  PutHalfword(bytes, 0);
  for (const MethodEntry& entry : entries) {
    PutWord(bytes, entry.word0);
    PutWord(bytes, entry.codeAddress);
  }
  return AppendAt(classObject, bytes);
}

uint16_t SetUpMixinFieldsOffsets(RAMReference classObject, const MixinFieldOffsetsList* offsets) {
  uint32_t count = offsets == nullptr ? 0 : std::min(offsets->numOffsets, maxMixinOffsets);
  AlignWord(classObject);
  Bytes bytes;
  PutHalfword(bytes, count);
  PutHalfword(bytes, 0);
  for (uint32_t i = 0; i < count; ++i) {
    PutHalfword(bytes, offsets->offsets[i].mixinClass.Value());
    PutHalfword(bytes, offsets->offsets[i].offset);
  }
  return AppendAt(classObject, bytes);
}

void SetUpScriptedMethods(RAMReference classObject, const ScriptList* scripts) {
  if (scripts == nullptr || scripts->numScripts == 0) return;
  uint32_t count = std::min(scripts->numScripts, maxScripts);
  Bytes bytes;
  for (uint32_t i = 0; i < count; ++i) PutWord(bytes, scripts->scripts[i].Value());
  AppendAt(classObject, bytes);
  if (!CommonHeader::OfData(DataOf(classObject)).ExtraIsListBlock())
    MakeExtraAList(classObject, count, kScriptListWordsFormat);
  else
    Board::Store32(DataOf(classObject) + kClassObjectFixedSize, (kScriptListWordsFormat << 24) | count);
}

void ClassWithInstances_Init(RAMReference classObject, const NewClassWithInstancesParameters& p) {
  // The inherited Init (Object's) does nothing.
  SetUpScriptedMethods(classObject, p.scripts);
  uint16_t implementation = SetUpClassList(classObject, p.implementationSuperclasses, nullptr, false);
  StoreField(classObject, ClassObject::implementationSuperOffsetOffset, implementation);
  uint16_t interface = SetUpClassList(classObject, p.implementationSuperclasses, p.extraInterfaceSuperclasses, true);
  StoreField(classObject, ClassObject::interfaceSuperOffsetOffset, interface);
  StoreField(classObject, ClassObject::objectMethodOffsetOffset, SetUpMethodList(classObject, p.operations));
  StoreField(classObject, ClassObject::classMethodOffsetOffset, SetUpMethodList(classObject, p.classOperations));
  StoreField(classObject, ClassObject::mixinFieldStartsOffsetOffset,
             SetUpMixinFieldsOffsets(classObject, p.mixinFieldOffsets));
}

bool IsSuperclass(ClassObject classObject, ClassNumber number, uint32_t listOffset) {
  uint32_t count = classObject.SuperclassCount(listOffset);
  for (uint32_t i = 0; i < count; ++i)
    if (classObject.SuperclassAt(listOffset, i) == number) return true;
  return false;
}

bool IsSuperclassWithSortedInterfaceList(ClassObject classObject, ClassNumber number, uint32_t listOffset) {
  uint32_t count = classObject.SuperclassCount(listOffset);
  TAVEL_CHECK_TEXT(listOffset == 0 || count != 0, "interfaceCount != 0");
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t element = classObject.SuperclassAt(listOffset, i).Value();
    if (element >= number.Value()) return element == number.Value();
    if constexpr (kSimulatorBuild) {
      if (i + 1 < count)
        TAVEL_CHECK_TEXT(element < classObject.SuperclassAt(listOffset, i + 1).Value(),
                         "classNumberPtr[i] < classNumberPtr[i+1]");
    }
  }
  return false;
}

bool ClassWithMethods_IsImplementationSuperclass(RAMReference classObject, ClassNumber number) {
  ClassObject view = ClassObject::Of(classObject);
  return !view.IsNil() && IsSuperclass(view, number, view.ImplementationSuperOffset());
}

bool ClassWithInstances_IsInterfaceSuperclass(RAMReference classObject, ClassNumber number) {
  ClassObject view = ClassObject::Of(classObject);
  if (view.IsNil()) return false;
  uint16_t interface = view.InterfaceSuperOffset();
  if (interface == view.ImplementationSuperOffset()) return IsSuperclass(view, number, interface);
  return IsSuperclassWithSortedInterfaceList(view, number, interface);
}

bool ClassWithFields_HasClassMethod(RAMReference classObject, ClassOperationNumber number) {
  if (Object_ClassNumberOfObject(classObject) == kClassWithMethodsClass) return false;
  ClassObject view = ClassObject::Of(classObject);
  if (view.IsNil()) return false;
  Address list = view.MethodListAt(view.ClassMethodOffset());
  return !list.IsNil() && !SearchMethodList(MethodData(list), number.Value()).IsNil();
}

// A mixin's precedence list names only mixins. A class descending from
// Object has Object in its list, though not always last: the linker puts
// the mixins a class mixes in after its superclass chain, Object included.
bool IsMixinOrClassObject(ClassObject classObject) {
  uint32_t offset = classObject.ImplementationSuperOffset();
  uint32_t count = classObject.SuperclassCount(offset);
  for (uint32_t i = count; i-- > 0;)
    if (classObject.SuperclassAt(offset, i) == kObjectClass) return false;
  return true;
}

bool IsMixin(ClassNumber classNumber) {
  if (classNumber == kObjectClass) return false;
  return IsMixinOrClassObject(ClassObject::Of(Object_ClassFromNumber(classNumber)));
}

ClassNumber ClassWithMethods_ClosestCommonAncestor(ClassNumber a, ClassNumber b) {
  if (a == b) return b;
  ClassObject classA = ClassObject::Of(Object_ClassFromNumber(a));
  ClassObject classB = ClassObject::Of(Object_ClassFromNumber(b));
  uint32_t listA = classA.ImplementationSuperOffset(), listB = classB.ImplementationSuperOffset();
  uint32_t countA = classA.SuperclassCount(listA), countB = classB.SuperclassCount(listB);
  // Candidate 0 is the class itself, candidate i its list's element i - 1.
  auto candidate = [](ClassNumber self, ClassObject view, uint32_t list, uint32_t i) {
    return i == 0 ? self : view.SuperclassAt(list, i - 1);
  };
  for (uint32_t i = 0; i <= countA; ++i) {
    ClassNumber c = candidate(a, classA, listA, i);
    for (uint32_t j = 0; j <= countB; ++j) {
      if (c == candidate(b, classB, listB, j) && !IsMixin(c)) return c;
    }
  }
  return kObjectClass;
}

uint32_t UncheckedMixinFieldsOffset(ClassNumber classNumber, ClassNumber mixinClassNumber) {
  ClassObject view = ClassObject::Of(Object_ClassFromNumber(classNumber));
  uint32_t offset = view.MixinFieldStartsOffset();
  TAVEL_CHECK_TEXT(offset != 0, "classWithInstancesPtr->mixinFieldStartsOffset != 0");
  if (offset != 0 && (offset & 3) == 0 && uint64_t(offset) + 4 <= view.Size()) {
    uint32_t count = Board::Load16(view.Data() + offset);
    if (uint64_t(offset) + 4 + 4 * uint64_t(count) <= view.Size()) {
      for (uint32_t i = count; i-- > 0;) {
        Address entry = view.Data() + offset + 4 + 4 * i;
        if (Board::Load16(entry) == mixinClassNumber.Value()) return Board::Load16(entry + 2);
      }
    }
  }
  FailCannotFindMixin();
}
