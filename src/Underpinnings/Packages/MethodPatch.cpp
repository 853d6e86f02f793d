#include "Underpinnings/Packages/MethodPatch.h"

#include <cstddef>
#include <vector>

#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "Underpinnings/ObjectFramework/GlobalPointerTable.h"
#include "Underpinnings/ObjectFramework/ListCalls.h"
#include "Underpinnings/ObjectFramework/LockedBuffers.h"
#include "Underpinnings/ObjectFramework/MethodCaches.h"
#include "Underpinnings/ObjectFramework/MethodList.h"
#include "Underpinnings/ObjectFramework/ObjectClass.h"
#include "Underpinnings/ObjectFramework/ObjectGlobals.h"

namespace {

inline constexpr uint32_t kPatchNumberMask = 0x000FFFFF;

struct PatchEntry {
  uint32_t number;
  CodeWord code;
};

std::vector<PatchEntry> EntriesOf(Address methods) {
  std::vector<PatchEntry> entries;
  if (methods.IsNil()) return entries;
  MethodData list(methods);
  for (uint32_t i = 0; i < list.NumMethods(); ++i) {
    MethodEntry entry = MethodEntry::Load(list.Entry(i));
    entries.push_back({entry.Number(), entry.codeAddress});
  }
  return entries;
}

Address NewPatchMethodList(const std::vector<PatchEntry>& entries) {
  uint32_t n = uint32_t(entries.size());
  Address block = NewLockedBufferWithoutReferences(PatchMethodListSize(n));
  Board::Store32(block, MethodData::MakeHeader(true, n, kPatchMethodListHintBytes));
  Board::Store16(block + 4, uint16_t(entries.front().number));
  Board::Store16(block + 6, uint16_t(entries.back().number));
  Board::Store16(block + 8, 0);
  Board::Store16(block + 10, 0);
  for (uint32_t i = 0; i < n; ++i) {
    Board::Store32(block + 12 + 8 * i, (uint32_t(kNativeMethodKind) << 24) | (entries[i].number & kPatchNumberMask));
    Board::Store32(block + 16 + 8 * i, entries[i].code);
  }
  return block;
}

// The method list with the patch: the code replaced in place when the
// number is there (the same list answered), else a new list.
Address WithPatch(Address methods, uint32_t number, CodeWord code) {
  std::vector<PatchEntry> entries = EntriesOf(methods);
  size_t at = 0;
  while (at < entries.size() && entries[at].number < number) ++at;
  if (at < entries.size() && entries[at].number == number) {
    Board::Store32(MethodData(methods).Entry(uint32_t(at)) + 4, code);
    return methods;
  }
  entries.insert(entries.begin() + ptrdiff_t(at), {number, code});
  return NewPatchMethodList(entries);
}

}  // namespace

void AddToPatchedClassList(PatchedClassList list, ClassNumber classNumber, uint32_t number, CodeWord code) {
  number &= kPatchNumberMask;
  uint32_t count = list.ClassEntry().IsNil() ? 0 : list.Count();
  Address classEntry = list.ClassEntry();
  uint32_t at = 0;
  while (at < count && Board::Load32(classEntry + kPatchedClassEntrySize * at) < classNumber.Value()) ++at;
  bool found = at < count && Board::Load32(classEntry + kPatchedClassEntrySize * at) == classNumber.Value();
  if (found) {
    Address entry = classEntry + kPatchedClassEntrySize * at;
    Address methods(Board::Load32(entry + 4));
    Address changed = WithPatch(methods, number, code);
    if (changed != methods) {
      Board::Store32(entry + 4, changed.Value());
      DestroyLockedBuffer(methods);
    }
    // Same entries or not, what a search finds changed.
    list.Set(count, classEntry);
    return;
  }
  // A new entry array: the entries before, the new class, the entries
  // after, the sentinel.
  Address grown = NewLockedBufferWithoutReferences(kPatchedClassEntrySize * (count + 2));
  auto copy = [&](uint32_t from, uint32_t to) {
    Board::Store32(grown + kPatchedClassEntrySize * to, Board::Load32(classEntry + kPatchedClassEntrySize * from));
    Board::Store32(grown + kPatchedClassEntrySize * to + 4,
                   Board::Load32(classEntry + kPatchedClassEntrySize * from + 4));
  };
  for (uint32_t i = 0; i < at; ++i) copy(i, i);
  for (uint32_t i = at; i < count; ++i) copy(i, i + 1);
  Board::Store32(grown + kPatchedClassEntrySize * at, classNumber.Value());
  Board::Store32(grown + kPatchedClassEntrySize * at + 4, WithPatch(kNilAddress, number, code).Value());
  Board::Store32(grown + kPatchedClassEntrySize * (count + 1), kPatchedClassListSentinel);
  Board::Store32(grown + kPatchedClassEntrySize * (count + 1) + 4, 0);
  list.Set(count + 1, grown);
  DestroyLockedBuffer(classEntry);
}

void InstallObjectMethodPatch(ClassNumber classNumber, OperationNumber operation, CodeWord code) {
  uint32_t k = operation.Value();
  if (k < directDispatchEntryCount) {
    Address record = directDispatchObjectListPtr + 4 + 8 * k;
    uint32_t now = Board::Load32(record);
    // Only an operation of one implementer dispatches straight from here.
    if (now != DispatcherCode::kMethodNotFound && now != 0) {
      Board::Store32(record, code);
      Board::Store32(record + 4, CachedRegisterForCodeMethod(code));
    }
  }
  AddToPatchedClassList(PatchedObjectMethods(), classNumber, k, code);
  FlushObjectMethodCache();
}

void InstallClassMethodPatch(ClassNumber classNumber, ClassOperationNumber classOperation, CodeWord code) {
  AddToPatchedClassList(PatchedClassMethods(), classNumber, classOperation.Value(), code);
  FlushClassMethodCache();
}

void InstallIntrinsicMethodPatch(IntrinsicNumber intrinsic, CodeWord code) {
  IntrinsicTable intrinsics = IntrinsicList();
  uint32_t n = intrinsic.Value();
  if (n == 0 || n > intrinsics.Count()) return;
  intrinsics.SetEntry(n, TransitionVector{code, CachedRegisterForCodeMethod(code)});
}

void MethodPatch_InstallPatch(RAMReference patch) {
  using F = MethodPatchFields;
  ClassNumber classNumber(ReadWordField(patch, F::classToPatchOffset));
  CodeWord code = ReadWordField(patch, F::codeAddressOfPatchOffset);
  uint32_t number = ReadWordField(patch, F::numberToPatchOffset);
  ClassNumber kind = Object_ClassNumberOfObject(patch);
  if (kind == kObjectMethodPatchClass)
    InstallObjectMethodPatch(classNumber, OperationNumber(number), code);
  else if (kind == kClassMethodPatchClass)
    InstallClassMethodPatch(classNumber, ClassOperationNumber(number), code);
  else if (kind == kIntrinsicMethodPatchClass)
    InstallIntrinsicMethodPatch(IntrinsicNumber(number), code);
}

uint32_t MethodPatch_EachCodeAddressInPatch(RAMReference patch, CodeAddressFunction function, void* parameters,
                                            bool modify, bool modifyWithoutShadowing) {
  using F = MethodPatchFields;
  uint32_t code = ReadWordField(patch, F::codeAddressOfPatchOffset);
  uint32_t answer = function(&code, parameters);
  if (!modify) return answer;
  if (modifyWithoutShadowing)
    Board::Store32(PeekFlavor(patch) + F::codeAddressOfPatchOffset, code);
  else
    WriteWordField(patch, F::codeAddressOfPatchOffset, code);
  return answer;
}

uint32_t PatchPackageCluster_EachCodeAddressInPatches(RAMReference cluster, CodeAddressFunction function,
                                                      void* parameters, bool modify, bool modifyWithoutShadowing) {
  using F = PatchPackageClusterFields;
  for (uint32_t offset : {F::replacementPatchListOffset, F::augmentationPatchListOffset}) {
    RAMReference list(ReadWordField(cluster, offset));
    uint32_t count = list_calls::Count(list);
    for (uint32_t i = 1; i <= count; ++i) {
      uint32_t answer = MethodPatch_EachCodeAddressInPatch(list_calls::At(list, i), function, parameters, modify,
                                                           modifyWithoutShadowing);
      if (answer != 0) return answer;
    }
  }
  return 0;
}

Address RealSearchPatchedMethodList(ClassNumber classNumber, uint32_t operation, bool isClassOperation) {
  PatchedClassList list = isClassOperation ? PatchedClassMethods() : PatchedObjectMethods();
  if (list.IsNil() || list.Count() == 0 || list.ClassEntry().IsNil()) return kNilAddress;
  // The scan stops at the sentinel, and in any case after count entries.
  uint32_t count = list.Count();
  Address classEntry = list.ClassEntry();
  for (uint32_t i = 0; i < count; ++i) {
    Address entry = classEntry + kPatchedClassEntrySize * i;
    uint32_t patchedClass = Board::Load32(entry);
    if (patchedClass < classNumber.Value()) continue;
    if (patchedClass != classNumber.Value()) return kNilAddress;
    Address methods(Board::Load32(entry + 4));
    if (methods.IsNil()) return kNilAddress;
    return SearchMethodList(MethodData(methods), operation);
  }
  return kNilAddress;
}

ArgumentWord SearchPatchedMethodListRoutine(ArgumentWord classNumber, const ArgumentWords& arguments, uint32_t) {
  return RealSearchPatchedMethodList(ClassNumber(uint32_t(classNumber)), uint32_t(arguments.words[0]),
                                     arguments.words[1] != 0)
      .Value();
}

void InstallPatchedMethodSearch() {
  NativeCodeTable::RegisterSystemRoutine(DispatcherCode::kSearchPatchedMethodList, &SearchPatchedMethodListRoutine);
}
