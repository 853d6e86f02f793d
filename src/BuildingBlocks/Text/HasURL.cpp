/*
 * Keeps one text reference in a field of the mixin and offers its reading and replacing as two
 * system methods. Reading answers a copy, so a caller's changes don't reach the held text, and
 * setting destroys the old text before it stores a copy made near the object. The method entries
 * and the routines are tied together by their index through HasURLCode.
 */
#include "BuildingBlocks/Text/HasURL.h"

#include "BuildingBlocks/Text/HasText.h"
#include "BuildingBlocks/Text/TextCodeWords.h"
#include "Underpinnings/ObjectFramework/AutoGetSet.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

namespace {

constexpr uint32_t kURLOffset = 0;

RAMReference HeldURL(RAMReference self) {
  return RAMReference(ReadMixinField(FieldType::kReference, self, kURLOffset, 0, kHasURLClass));
}
void SetHeldURL(RAMReference self, RAMReference url) {
  WriteMixinField(FieldType::kReference, self, kURLOffset, 0, url.Value(), kHasURLClass);
}

}  // namespace

RAMReference HasURL_URL(RAMReference self) { return CopyText(HeldURL(self)); }

void HasURL_SetURL(RAMReference self, RAMReference text) {
  RAMReference held = HeldURL(self);
  // Setting the held text itself must stop here, or the next line would destroy the very text that
  // is to be copied.
  if (text == held) return;
  if (!held.IsNil()) Intrinsic(kDestroyIntrinsic, held.Value());
  SetHeldURL(self, CopyTextNear(text, self));
}

namespace {

using native_routine_table::A;
using native_routine_table::Ref;

const NativeRoutine kRoutines[] = {
    [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return HasURL_URL(Ref(s)).Value(); },
    [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
      HasURL_SetURL(Ref(s), Ref(a.words[0]));
      return 0;
    },
};

// Code 0 and code 1 are positions in kRoutines, so the two tables must keep the same order.
const SystemMethod kOperations[] = {
    {kURLOperation.Value(), kNativeMethodKind, text_code_words::HasURLCode(0)},
    {kSetURLOperation.Value(), kNativeMethodKind, text_code_words::HasURLCode(1)},
};

}  // namespace

std::span<const SystemMethod> HasURLOperations() { return kOperations; }

void InstallHasURLRoutines() {
  for (uint32_t i = 0; i < std::size(kRoutines); ++i)
    NativeCodeTable::RegisterSystemRoutine(text_code_words::HasURLCode(i), kRoutines[i]);
}
