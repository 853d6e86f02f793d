/*
 * Keeps a private copy of a source text beside a second copy that a mapping object rewrites in
 * place. Init stores the source copy, the mapping and its parameter, then calls
 * MappedText_RemapText, which builds the second copy from those fields and can be called again
 * later. Finalize destroys both copies, while the mapping and parameter are merely referred to.
 * One table, kOperations, supplies both the method entries and the native routines, joined by
 * their index in it.
 */
#include "BuildingBlocks/Text/MappedText.h"

#include <algorithm>
#include <array>

#include "BuildingBlocks/Text/Text.h"
#include "BuildingBlocks/Text/TextCodeWords.h"
#include "BuildingBlocks/Text/TextMapping.h"
#include "Underpinnings/Kernel/FixedList.h"
#include "Underpinnings/ObjectFramework/AutoGetSet.h"
#include "Underpinnings/ObjectFramework/ClassObject.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

namespace {

// Byte offsets of four consecutive 4-byte reference fields, in the order that
// kMappedTextFixedWords counts.
constexpr uint32_t kOriginalTextOffset = 0;
constexpr uint32_t kMappedTextOffset = 4;
constexpr uint32_t kTextMappingOffset = 8;
constexpr uint32_t kTextMappingParameterOffset = 12;

// The nil test lets callers pass a field that was never filled or was already given away.
void Destroy(RAMReference object) {
  if (!object.IsNil()) Intrinsic(kDestroyIntrinsic, object.Value());
}

// The three fields must be written before the remap, which reads them back from the object. Null
// parameters leave the fields untouched and skip the remap.
void MappedText_Init(RAMReference self, const NewMappedTextParameters* parameters) {
  if (parameters == nullptr) return;
  WriteReferenceField(self, kOriginalTextOffset, CopyTextNear(parameters->originalText, self));
  WriteReferenceField(self, kTextMappingOffset, parameters->textMapping);
  WriteReferenceField(self, kTextMappingParameterOffset, parameters->textMappingParameter);
  MappedText_RemapText(self);
}

// The two copies are the mapped text's own.
void MappedText_Finalize(RAMReference self) {
  Destroy(ReadReferenceField(self, kMappedTextOffset));
  Destroy(ReadReferenceField(self, kOriginalTextOffset));
  WriteReferenceField(self, kMappedTextOffset, nilObject);
  WriteReferenceField(self, kOriginalTextOffset, nilObject);
}

}  // namespace

RAMReference NewMappedText(RAMReference original, RAMReference mapping, RAMReference parameter) {
  NewMappedTextParameters parameters{original, mapping, parameter};
  return Object_NewNear(kMappedTextClass, original, HostWord(&parameters));
}

// The earlier mapped copy is destroyed first, since its field is about to be overwritten. Mapping
// starts again from the kept source, so repeated calls do not map an already mapped text.
void MappedText_RemapText(RAMReference self) {
  Destroy(ReadReferenceField(self, kMappedTextOffset));
  RAMReference original = ReadReferenceField(self, kOriginalTextOffset);
  TextRange whole{0, HasText_TextLength(original)};
  RAMReference mapped = CopyTextRange(original, &whole, self);
  WriteReferenceField(self, kMappedTextOffset, mapped);
  RAMReference mapping = ReadReferenceField(self, kTextMappingOffset);
  // The mapping changes the copy itself and its return value is ignored. With a nil mapping the
  // mapped text is simply an unmapped copy of the source.
  if (!mapped.IsNil() && !mapping.IsNil())
    ObjectMethod(mapping.Value(), kTextMappingMapTextOperation,
                 Arguments(mapped.Value(), ReadReferenceField(self, kTextMappingParameterOffset).Value()));
}

RAMReference MappedText_Info(RAMReference self) { return ReadReferenceField(self, kMappedTextOffset); }

RAMReference MappedText_DestroyKeepOriginal(RAMReference self) {
  RAMReference original = ReadReferenceField(self, kOriginalTextOffset);
  // Clearing the field first keeps MappedText_Finalize from destroying the source copy that is
  // about to be returned. The caller owns that copy afterwards.
  WriteReferenceField(self, kOriginalTextOffset, nilObject);
  Destroy(self);
  return original;
}

// ---- Routines --------------------------------------------------------------------------------

namespace {

using native_routine_table::A;
using native_routine_table::Ref;
using text_code_words::P;

struct Operation {
  OperationNumber number;
  NativeRoutine routine;
};

// An entry's position here is also its code number, passed to MappedTextCode both when the methods
// are listed and when the routines are installed.
const Operation kOperations[] = {
    {kInitOperation,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The superclass part is initialized first, with a zero argument instead of this class's
       // parameters, which it is not given.
       InheritedObjectMethod(kMappedTextClass, s, kInitOperation, Arguments(uint32_t(0)));
       MappedText_Init(Ref(s), P<const NewMappedTextParameters>(a.words[0]));
       return 0;
     }},
    {kFinalizeOperation,
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       // The class's own copies go before the inherited finalization, the reverse of the order in
       // Init.
       MappedText_Finalize(Ref(s));
       return InheritedObjectMethod(kMappedTextClass, s, kFinalizeOperation);
     }},
    {kTextMappingParameterOperation,
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       return ReadReferenceField(Ref(s), kTextMappingParameterOffset).Value();
     }},
    {kSetTextMappingParameterOperation,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // Storing a new parameter does not refresh the mapped copy; it takes effect at the next
       // remap.
       WriteReferenceField(Ref(s), kTextMappingParameterOffset, Ref(a.words[0]));
       return 0;
     }},
    {kDestroyKeepOriginalOperation,
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return MappedText_DestroyKeepOriginal(Ref(s)).Value(); }},
    {kRemapTextOperation,
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       MappedText_RemapText(Ref(s));
       return 0;
     }},
    {kMappedTextInfoOperation, [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return MappedText_Info(Ref(s)).Value(); }},
};

}  // namespace

std::span<const SystemMethod> MappedTextOperations() {
  // Built once, on the first call, so the returned span stays valid for the rest of the program.
  static const auto entries = [] {
    std::array<SystemMethod, std::size(kOperations)> made{};
    for (uint32_t i = 0; i < made.size(); ++i)
      made[i] = {kOperations[i].number.Value(), kNativeMethodKind, text_code_words::MappedTextCode(i)};
    // Sorting by operation number comes after the codes are assigned. Each code moves with its
    // entry, so it still names the routine at the original table position.
    std::sort(made.begin(), made.end(), [](const SystemMethod& a, const SystemMethod& b) { return a.number < b.number; });
    return made;
  }();
  return entries;
}

void InstallMappedTextRoutines() {
  for (uint32_t i = 0; i < std::size(kOperations); ++i)
    NativeCodeTable::RegisterSystemRoutine(text_code_words::MappedTextCode(i), kOperations[i].routine);
}
