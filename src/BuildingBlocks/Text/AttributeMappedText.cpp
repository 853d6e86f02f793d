/*
 * Overrides three operations of the attribute text so that its characters come from a template and
 * a mapping. The inherited thaw and refresh ask for the text through the dispatcher, which brings
 * them to CopyTextFromTarget here. The inherited freeze likewise reaches a write-back that does
 * nothing. Everything else, including the store and the observing of the target, stays with
 * AttributeText.
 */
#include "BuildingBlocks/Text/AttributeMappedText.h"

#include <algorithm>
#include <iterator>

#include "BuildingBlocks/Text/AttributeText.h"
#include "BuildingBlocks/Text/HasText.h"
#include "BuildingBlocks/Text/TextCodeWords.h"
#include "BuildingBlocks/Text/TextMapping.h"
#include "Underpinnings/Kernel/FixedList.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

namespace {

using native_routine_table::A;
using native_routine_table::Ref;

// The two fields follow the 20 bytes of AttributeTextFields: 20 and 24, ending at 28, which is the
// seven words of the fixed size.
constexpr uint32_t kTemplateTextOffset = 20;
constexpr uint32_t kTemplateMappingOffset = 24;

// The mapping is given a copy, so the template stays unfilled for the next refresh. Without a
// mapping the plain copy is the result. The caller owns the copy; AttributeText destroys it after
// use.
RAMReference CopyTextFromTarget(RAMReference self) {
  RAMReference copy = CopyText(ReadReferenceField(self, kTemplateTextOffset));
  RAMReference mapping = ReadReferenceField(self, kTemplateMappingOffset);
  if (!copy.IsNil() && !mapping.IsNil())
    ObjectMethod(mapping.Value(), kTextMappingMapTextOperation,
                 Arguments(copy.Value(), AttributeText_Target(self).Value()));
  return copy;
}

struct Operation {
  OperationNumber number;
  NativeRoutine routine;
};

// An entry's position is its code slot, used alike by the operation list and by the registration.
const Operation kOperations[] = {
    {kCopyTextFromTargetOperation,
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return CopyTextFromTarget(Ref(s)).Value(); }},
    {kCopyTextIntoTargetOperation, [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 0; }},
    {kFinalizeOperation,
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       // The template is this object's own copy and goes with it; the mapping was stored as passed
       // in and is left alone. The inherited finalize then ends the observing and destroys the
       // store.
       RAMReference held = ReadReferenceField(Ref(s), kTemplateTextOffset);
       if (!held.IsNil()) Intrinsic(kDestroyIntrinsic, held.Value());
       WriteReferenceField(Ref(s), kTemplateTextOffset, nilObject);
       return InheritedObjectMethod(kAttributeMappedTextClass, s, kFinalizeOperation);
     }},
};

static_assert(std::size(kOperations) <= 5, "the mapped attribute text's code words are 7120 to 7124");

}  // namespace

RAMReference NewAttributeMappedText(RAMReference target, RAMReference templateText, RAMReference mapping) {
  RAMReference text = Object_NewTransient(kAttributeMappedTextClass, 0);
  WriteReferenceField(text, AttributeTextFields::targetOffset, target);
  // The object must exist before this step, since the template is copied near it.
  WriteReferenceField(text, kTemplateTextOffset, CopyTextNear(templateText, text));
  WriteReferenceField(text, kTemplateMappingOffset, mapping);
  return text;
}

std::vector<SystemMethod> AttributeMappedTextOperations() {
  std::vector<SystemMethod> made;
  for (uint32_t i = 0; i < std::size(kOperations); ++i)
    made.push_back({kOperations[i].number.Value(), kNativeMethodKind, text_code_words::AttributeMappedTextCode(i)});
  // Codes are assigned before sorting, so each operation keeps the code of its table position.
  std::sort(made.begin(), made.end(), [](const SystemMethod& a, const SystemMethod& b) { return a.number < b.number; });
  return made;
}

void InstallAttributeMappedTextRoutines() {
  for (uint32_t i = 0; i < std::size(kOperations); ++i)
    NativeCodeTable::RegisterSystemRoutine(text_code_words::AttributeMappedTextCode(i), kOperations[i].routine);
}
