/*
 * Computes the value for one numbered placeholder from the list view's checked items, the built-in
 * memory and the purging scene's target, asked anew on each call. Some indexes answer with a
 * number or a word, others with a template that is mapped through this same mapping, so one lookup
 * can lead to more.
 */
#include "Applications/Storeroom/SuggestionsTextMapping.h"

#include "Applications/Storeroom/LowMemoryCodeWords.h"
#include "BuildingBlocks/Text/TextMapping.h"
#include "BuildingBlocks/Time/StandardTextMapping.h"
#include "Runtime/System/System.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/MemoryDevices.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/TextServices.h"

using namespace low_memory_code_words;

#define TAVEL_GENERATED_HEADER "TextMapping.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

namespace {

// The mapping's own text, its first field.
constexpr uint32_t kPatternNames = _TextMapping_patternNames_fixedOffset_;

// The answer is cut to 32 bits; callers wrap it as a reference or mask its low byte for a truth
// value.
uint32_t Ask(RAMReference receiver, OperationNumber operation, const ArgumentWords& arguments = kNoArguments) {
  return uint32_t(ObjectMethod(receiver.Value(), operation, arguments));
}
bool Exists(RAMReference object) { return Object_HasObject(object.Value()); }

// Does nothing outside the simulator build. The format needs one %d, for the index.
void Report(const char* format, uint32_t index) {
  if constexpr (kSimulatorBuild) {
    NoteDebugMessageLocation(__FILE__, __LINE__);
    DebugWarning(format, int(index));
  }
}

// Line `line` of the mapping's own text, mapped with this mapping.
RAMReference Template(RAMReference self, RAMReference listView, uint32_t line) {
  const RAMReference names = ReadReferenceField(self, kPatternNames);
  if (!Exists(names)) return nilObject;
  // Mapping works on the copy, so the pattern line stays intact for the next lookup. A template
  // must not name the placeholder it answers for, or the mapping would come back here without end.
  const RAMReference copy = CopyLineOfText(names, line);
  if (Exists(copy)) TextMapping_MapText(self, copy, listView);
  return copy;
}

RAMReference Kilobytes(uint32_t bytes) { return RAMReference(uint32_t(Intrinsic(intrinsic_NumeralInKBytes, bytes))); }

}  // namespace

RAMReference SuggestionsTextMapping_ValueFromIndex(RAMReference self, RAMReference listView, uint32_t index) {
  // A nil list view or nil checked list counts as no checked items: index 1 then gives nil and
  // index 3 the numeral for 0.
  const RAMReference checked = Exists(listView) ? RAMReference(Ask(listView, operation_CheckedItems)) : nilObject;
  const uint32_t checkedCount = Exists(checked) ? Ask(checked, operation_Count) : 0;
  const RAMReference target =
      Exists(iPurgingScene) ? RAMReference(Ask(iPurgingScene, operation_PurgingTarget)) : nilObject;
  switch (index) {
    case 1:
      return checkedCount > 0 ? Template(self, listView, 5) : nilObject;
    case 2:
      return Exists(iInternalMemory) ? Kilobytes(Ask(iInternalMemory, operation_DisplayedTotalFreeBytes)) : nilObject;
    case 3:
      return RAMReference(uint32_t(Intrinsic(intrinsic_Numeral, checkedCount)));
    case 4:
      return Exists(iItemOrItemsText) ? CopyLineOfText(iItemOrItemsText, checkedCount == 1 ? 1 : 2) : nilObject;
    case 6: {
      const bool low = Exists(iSystem) && (Ask(iSystem, operation_LowOnMemory) & 0xFF) != 0;
      return Template(self, listView, low && Exists(target) ? 8 : 9);
    }
    case 7:
      // Without a target there is nothing to say (the debug build's check).
      if (!Exists(target)) {
        Report("target != nilObject (index %d)", index);
        return nilObject;
      }
      // The floor applies to bytes, before the conversion: a need of 300 is shown as 1024 bytes,
      // one of 5000 stays 5000.
      return Kilobytes(std::max(Ask(target, operation_BytesNeededToRecoverFromLowMemory), kLeastNeededMemory));
    // Index 5 gives nil without the report that an unknown index gets.
    case 5:
      return nilObject;
    default:
      Report("unknown index %d in SuggestionsTextMapping_ValueFromIndex", index);
      return nilObject;
  }
}

namespace {

using namespace native_routine_table;

const NamedMethod kMethods[] = {
    {operation_ValueFromIndex.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return SuggestionsTextMapping_ValueFromIndex(Ref(s), Ref(a.words[0]), W(a.words[1])).Value();
     },
     "SuggestionsTextMapping_ValueFromIndex"},
};
constexpr auto kEntries = MethodEntries(kMethods, kSuggestionsTextMappingFirst);

}  // namespace

std::span<const SystemMethod> SuggestionsTextMappingOperations() { return kEntries; }

void InstallSuggestionsTextMappingRoutines() {
  InstallMethods(kMethods, kSuggestionsTextMappingFirst);
}
