/*
 * Keeps a system-wide registry with one prototype engine per category and makes working engines
 * from it. SetCurrentPMEPrototype exchanges a prototype, and GetCurrentPMEInstance copies the
 * current one and lets the copy initialize itself. Both go through Registry, which builds the list
 * on first use, so no set-up call is needed. The class's own engine operations simply answer true,
 * which leaves the real work to subclasses.
 */
#include "ViewSystem/TextInput/PatternMatchingEngine.h"

#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/CopyEngine.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"
#include "ViewSystem/TextInput/TextInputCodeWords.h"

#include "SystemNumbers.h"

#define TAVEL_GENERATED_HEADER "PatternMatchingEngine.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "PatternMatchingEngine.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

static_assert(kPatternMatchingEngineClass == PatternMatchingEngine_);

// Nil until Registry first runs. After that it holds the list whose positions are the category
// numbers.
TAVEL_SYSTEM_GLOBAL constinit RAMReference iRegisteredPatternMatchingEngines;

namespace {

constexpr uint32_t kFieldsEnd = _PatternMatchingEngine_fixedOffset_ + _PatternMatchingEngine_leafSize_;

bool Exists(RAMReference object) { return !object.IsNil() && Object_HasObject(object.Value()); }
// The size is tested as well as the class, so the state fields are touched only in an object large
// enough to contain them.
bool HasFields(RAMReference engine) {
  return Exists(engine) && Object_Implements(engine, kPatternMatchingEngineClass) &&
         Object_FixedSize(Object_DirectID(engine)) >= kFieldsEnd;
}
// Both ends are included. The category is used directly as a list position, so this test also
// keeps the position within the list.
bool ValidCategory(uint32_t category) { return category >= kFirstPMECategory && category <= kLastPMECategory; }

// The registry, made with its five empty slots when first needed. It does
// not own the prototypes: a replaced one goes back to the caller.
RAMReference Registry() {
  // The list is made again if the object it names no longer exists. Its slots are then nil, and
  // prototypes have to be registered anew.
  if (!Exists(iRegisteredPatternMatchingEngines)) {
    const RAMReference list = ObjectList_NewNonOwningList();
    // Each category needs a slot from the start, because a prototype is put in by replacing an
    // entry, not by adding one.
    for (uint32_t i = kFirstPMECategory; i <= kLastPMECategory; ++i)
      ObjectMethod(list.Value(), kAddToOperation, Arguments(nilObject.Value()));
    // The global is set only when the list is complete, so a failure while filling it leaves no
    // half-made registry behind.
    iRegisteredPatternMatchingEngines = list;
  }
  return iRegisteredPatternMatchingEngines;
}

}  // namespace

// Only the bits in kPMEStateMask are answered, and 0 also stands for an engine without the fields.
uint16_t PatternMatchingEngine_EngineState(RAMReference engine) {
  if (!HasFields(engine)) return 0;
  return uint16_t(ReadHalfwordField(Object_DirectID(engine), _PatternMatchingEngine_engineState_fixedOffset_)) &
         kPMEStateMask;
}

void PatternMatchingEngine_Init(RAMReference engine, ArgumentWord parameters) {
  // The inherited Init runs first. The state and timing then start at 0, but the matching quality
  // starts at 1.
  InheritedObjectMethod(kPatternMatchingEngineClass, engine.Value(), operation_Init, Arguments(parameters));
  if (!HasFields(engine)) return;
  const RAMReference object = Object_DirectID(engine);
  WriteHalfwordField(object, _PatternMatchingEngine_engineState_fixedOffset_, 0);
  WriteHalfwordField(object, _PatternMatchingEngine_inputTiming_fixedOffset_, 0);
  WriteHalfwordField(object, _PatternMatchingEngine_matchingQuality_fixedOffset_, 1);
}

// Answers the prototype that was replaced, which the caller must now look after. Nil means either
// an invalid category or a slot that was empty. A nil prototype empties the slot.
RAMReference SetCurrentPMEPrototype(RAMReference prototype, uint32_t category) {
  if (!ValidCategory(category)) return nilObject;
  const RAMReference registry = Registry();
  // The old entry must be read before the replacement, or the reference to it would be lost.
  const RAMReference old = ObjectList_At(registry, category);
  ObjectMethod(registry.Value(), kReplaceAtOperation, Arguments(category, prototype.Value()));
  return old;
}

RAMReference GetCurrentPMEInstance(uint32_t category) {
  if (!ValidCategory(category)) return nilObject;
  const RAMReference prototype = ObjectList_At(Registry(), category);
  // The slot may be empty, or its prototype may have been destroyed elsewhere, since the registry
  // does not own it.
  if (!Exists(prototype)) return nilObject;
  // The prototype itself is never initialized or handed out here. Each call makes a separate
  // transient copy, and nothing in this routine keeps a reference to it.
  const RAMReference copy = Object_CopyTransient(prototype);
  if (copy.IsNil()) return nilObject;
  // A copy that answers false to PMEInitialize is destroyed at once, so the caller gets either an
  // initialized engine or nil.
  if ((ObjectMethod(copy.Value(), operation_PMEInitialize) & 0xFF) == 0) {
    Object_Destroy(copy);
    return nilObject;
  }
  return copy;
}

namespace {

using native_routine_table::Ref;
using native_routine_table::W;
using text_input_code_words::Routine;
using A = const ArgumentWords&;

// One routine serves all seven operations, since none of them uses its arguments. A subclass that
// calls the inherited operation first, and stops on false, can therefore go on.
ArgumentWord AnswerTrue(ArgumentWord, A, uint32_t) { return 1; }

const Routine kRoutines[] = {
    {"PatternMatchingEngine_PMEGetReady", AnswerTrue},
    {"PatternMatchingEngine_PMEInput", AnswerTrue},
    {"PatternMatchingEngine_PMEMatch", AnswerTrue},
    {"PatternMatchingEngine_PMERematch", AnswerTrue},
    {"PatternMatchingEngine_PMEAccept", AnswerTrue},
    {"PatternMatchingEngine_PMESleep", AnswerTrue},
    {"PatternMatchingEngine_PMEInitialize", AnswerTrue},
    {"PatternMatchingEngine_Init",
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // Passes on the raw argument word, which the inherited Init receives unchanged.
       PatternMatchingEngine_Init(Ref(s), a.words[0]);
       return 0;
     }},
    {"PatternMatchingEngine_GetCurrentPMEInstance",
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return GetCurrentPMEInstance(W(s)).Value(); }},
    {"PatternMatchingEngine_SetCurrentPMEPrototype",
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The first word is the prototype and the category follows as an argument. In
       // GetCurrentPMEInstance above, the first word is the category.
       return SetCurrentPMEPrototype(Ref(s), W(a.words[0])).Value();
     }},
};

}  // namespace

void InstallPatternMatchingEngineRoutines() {
  text_input_code_words::RegisterRoutines(kRoutines, &text_input_code_words::PatternMatchingEngineCode);
}
