/*
 * Keeps one optional text per object as its sort name and falls back to the superclass's name when
 * the field is zero. The getter hands out a copy, and the setter stores a copy or zero, so the
 * stored text is not shared with callers. Both routines are registered by code word and by name,
 * and the operations table points at the same code words.
 */
#include "BuildingBlocks/Text/TextComparison/HasSortText.h"

#include "BuildingBlocks/Text/HasText.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/ObjectFramework/AutoGetSet.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectNames.h"
#include "Underpinnings/ObjectFramework/World.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

namespace {

// Answers nil or a reference the caller can use: a word that is neither zero nor usable as it
// stands is taken for a ROM reference and converted first.
RAMReference StoredSortText(RAMReference self) {
  Address fields = Object_PeekMixin(self, kHasSortTextClass);
  uint32_t word = Board::Load32(fields);
  if (word == 0 || IsUsableReference(word)) return RAMReference(word);
  return MakeROMReferenceUsable(fields, ROMReference(word));
}

RAMReference SuperclassSortName(RAMReference self) {
  return RAMReference(uint32_t(InheritedObjectMethod(kHasSortTextClass, self.Value(), kSortNameOperation)));
}

}  // namespace

RAMReference HasSortText_SortName(RAMReference self) {
  RAMReference stored = StoredSortText(self);
  return stored.IsNil() ? SuperclassSortName(self) : CopyText(stored);
}

void HasSortText_SetSortName(RAMReference self, RAMReference text) {
  RAMReference old = StoredSortText(self);
  // The copy is made before the raw field address is taken and before the old text is destroyed,
  // so text may be the stored sort name itself.
  RAMReference kept = IsTextIdentical(text, SuperclassSortName(self)) ? nilObject : CopyTextNear(text, self);
  Address fields = Object_BeginModifyMixin(self, kHasSortTextClass);
  Board::Store32(fields, kept.Value());
  Object_EndModifyFields(self);
  if (!old.IsNil() && old != kept) Intrinsic(kDestroyIntrinsic, old.Value());
}

namespace {

using native_routine_table::A;
using native_routine_table::Ref;

constexpr CodeWord Code(uint32_t slot) { return SystemCode(5450) + slot; }

const SystemMethod kOperations[] = {
    {kSortNameOperation.Value(), kNativeMethodKind, Code(0)},
    {kSetSortNameOperation.Value(), kNativeMethodKind, Code(1)},
};

}  // namespace

std::span<const SystemMethod> HasSortTextOperations() { return kOperations; }

void InstallHasSortTextRoutines() {
  NativeCodeTable::RegisterSystemRoutine(
      Code(0), [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return HasSortText_SortName(Ref(s)).Value(); });
  NativeCodeTable::RegisterSystemRoutine(Code(1), [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
    HasSortText_SetSortName(Ref(s), Ref(a.words[0]));
    return 0;
  });
  static const native_routine_table::RoutineName names[] = {
      {"HasSortText_SortName", Code(0)},
      {"HasSortText_SetSortName", Code(1)},
  };
  native_routine_table::RegisterRoutineNames(names);
}
