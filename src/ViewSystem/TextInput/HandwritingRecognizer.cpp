/*
 * Implements the stroke-taking engine on top of the shared EngineData routines, giving them the
 * field places of its own class. Init sets the starting values, PMEGetReady makes an empty stroke
 * list and result, PMEInput adds copies of strokes, PMEMatch records the target range and PMESleep
 * destroys the data. Strokes sent outside that span are refused, because there is no list to hold
 * them. Apart from the engines, one global code word holds the feedback routine for the whole
 * system. The table at the end ties each routine name to its native code.
 */
#include "ViewSystem/TextInput/HandwritingRecognizer.h"

#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/ObjectFramework/ArgumentWordReaders.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/CopyEngine.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"
#include "Utilities/Geometry.h"
#include "ViewSystem/TextInput/EngineData.h"
#include "ViewSystem/TextInput/PatternMatchingEngine.h"
#include "ViewSystem/TextInput/TextInputCodeWords.h"

#include "SystemNumbers.h"

#define TAVEL_GENERATED_HEADER "HandwritingRecognizer.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "HandwritingRecognizer.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

// The header writes the class number by hand. This stops the build if it ever differs from the
// generated one.
static_assert(kHandwritingRecognizerClass == HandwritingRecognizer_);

// The code word of the registered feedback routine; 0 for none.
TAVEL_SYSTEM_GLOBAL constinit uint32_t gFeedBackFunction;

namespace {

RAMReference NewStrokeList() { return ObjectList_NewList(); }

// The order must follow the members of EngineDataPlaces: kind, end of the fields, input, result,
// range start, range length, maker of the input. The four offsets have the same type, so the
// compiler would not notice two of them swapped.
constexpr EngineDataPlaces kPlaces{kHandwritingRecognizerClass,
                                   _HandwritingRecognizer_fixedOffset_ + _HandwritingRecognizer_leafSize_,
                                   _HandwritingRecognizer_handwritingInputData_fixedOffset_,
                                   _HandwritingRecognizer_handwritingRecognizedData_fixedOffset_,
                                   _HandwritingRecognizer_handwritingTargetRangeStart_fixedOffset_,
                                   _HandwritingRecognizer_handwritingTargetRangeLength_fixedOffset_,
                                   &NewStrokeList};

bool Exists(RAMReference object) { return !object.IsNil() && Object_HasObject(object.Value()); }
RAMReference Fields(RAMReference engine) { return EngineFields(engine, kPlaces); }
// Runs the operation as this class inherits it and reduces the answer to a bool.
bool Inherited(RAMReference engine, OperationNumber operation, const ArgumentWords& arguments = Arguments()) {
  return EngineInherited(engine, kPlaces, operation, arguments);
}

// The inherited Init runs first, and the fields are then set only if the object really has them.
// EngineInitData comes last and makes both references nil, which the first PMEGetReady relies on
// when it looks for old data to destroy.
void Init(RAMReference engine, ArgumentWord parameters) {
  InheritedObjectMethod(kHandwritingRecognizerClass, engine.Value(), operation_Init, Arguments(parameters));
  const RAMReference object = Fields(engine);
  if (object.IsNil()) return;
  WriteWordField(object, _HandwritingRecognizer_characterKind_fixedOffset_, 0xFFFFFFFF);
  WriteWordField(object, _HandwritingRecognizer_handwritingBoxSize_h_fixedOffset_, 0);
  WriteWordField(object, _HandwritingRecognizer_handwritingBoxSize_v_fixedOffset_, 0);
  EngineInitData(engine, kPlaces);
}

}  // namespace

RAMReference HandwritingRecognizer_InputData(RAMReference engine) { return EngineInput(engine, kPlaces); }
RAMReference HandwritingRecognizer_RecognizedData(RAMReference engine) { return EngineResult(engine, kPlaces); }
InputPieceRange HandwritingRecognizer_TargetRange(RAMReference engine) { return EngineTargetRange(engine, kPlaces); }

// Answers true only if at least one stroke was added. A false inherited answer, a missing stroke
// list (before PMEGetReady or after PMESleep) or a missing input gives false and adds nothing.
bool HandwritingRecognizer_PMEInput(RAMReference engine, RAMReference input) {
  if (!Inherited(engine, operation_PMEInput, Arguments(input.Value()))) return false;
  const RAMReference strokes = HandwritingRecognizer_InputData(engine);
  if (!Exists(strokes) || !Exists(input)) return false;
  // An ObjectList is taken apart and its items are added one by one, so the stroke list stays flat
  // and the target range can count strokes. Anything else counts as a single stroke.
  if (Object_Implements(input, kObjectListClass)) {
    const uint32_t count = uint32_t(ObjectMethod(input.Value(), operation_Count));
    // List positions count from 1, so the last item is at count itself.
    for (uint32_t i = 1; i <= count; ++i)
      ObjectMethod(strokes.Value(), kAddToOperation, Arguments(Object_CopyNear(ObjectList_At(input, i), engine).Value()));
    // An empty list is no input: nothing was added, and the answer is false.
    return count != 0;
  }
  // The engine keeps a copy, so the caller's stroke is not the one destroyed at PMESleep.
  ObjectMethod(strokes.Value(), kAddToOperation, Arguments(Object_CopyNear(input, engine).Value()));
  return true;
}

bool RegisterFeedBackFunction(CodeWord function) {
  // A non-zero word is refused while any routine is registered, even the same one again. To change
  // routines, register 0 first and then the new word. Clearing succeeds even when nothing is
  // registered.
  if (function != 0 && gFeedBackFunction != 0) return false;
  gFeedBackFunction = function;
  return true;
}

// Does nothing when no routine is registered or the count is 0.
void YieldToFeedBackFunction(uint32_t count) {
  if (gFeedBackFunction == 0) return;
  // The code word is resolved once, before the loop. If the routine registers another during these
  // calls, the remaining calls still go to the one found here.
  const NativeRoutine routine = NativeCodeTable::Routine(gFeedBackFunction);
  for (uint32_t i = 0; i < count; ++i) routine(0, Arguments(0u), 0);
}

namespace {

using native_routine_table::P;
using native_routine_table::Ref;
using native_routine_table::W;
using text_input_code_words::Routine;
using A = const ArgumentWords&;

// In the entries for methods the first word is the engine and the argument words follow. The two
// feedback entries at the end have no engine, so their first word is the code word or the count
// itself.
const Routine kRoutines[] = {
    {"HandwritingRecognizer_PMEGetReady",
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return EngineGetReady(Ref(s), kPlaces) ? 1 : 0; }},
    {"HandwritingRecognizer_PMEInput",
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return HandwritingRecognizer_PMEInput(Ref(s), Ref(a.words[0])) ? 1 : 0;
     }},
    {"HandwritingRecognizer_PMEMatch",
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return EngineMatch(Ref(s), kPlaces, a) ? 1 : 0; }},
    {"HandwritingRecognizer_PMERematch",
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return Inherited(Ref(s), operation_PMERematch, a) ? 1 : 0; }},
    {"HandwritingRecognizer_PMEAccept",
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return Inherited(Ref(s), operation_PMEAccept, a) ? 1 : 0; }},
    {"HandwritingRecognizer_PMESleep",
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return EngineSleep(Ref(s), kPlaces) ? 1 : 0; }},
    {"HandwritingRecognizer_HandwritingBoxSize",
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Dot* size = P<Dot>(a.words[0]);
       const RAMReference object = Fields(Ref(s));
       // With a null pointer or an engine without the fields, the caller's record keeps what it
       // held.
       if (size != nullptr && !object.IsNil())
         *size = Dot{int32_t(ReadWordField(object, _HandwritingRecognizer_handwritingBoxSize_h_fixedOffset_)),
                     int32_t(ReadWordField(object, _HandwritingRecognizer_handwritingBoxSize_v_fixedOffset_))};
       return 0;
     }},
    {"HandwritingRecognizer_SetHandwritingBoxSize",
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       const Dot* size = P<const Dot>(a.words[0]);
       const RAMReference object = Fields(Ref(s));
       if (size != nullptr && !object.IsNil()) {
         // The signed sides are stored as unsigned words and cast back to int32_t when read, so a
         // negative value survives the round trip.
         WriteWordField(object, _HandwritingRecognizer_handwritingBoxSize_h_fixedOffset_, uint32_t(size->h));
         WriteWordField(object, _HandwritingRecognizer_handwritingBoxSize_v_fixedOffset_, uint32_t(size->v));
       }
       return 0;
     }},
    {"HandwritingRecognizer_HandwritingTargetRange",
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       InputPieceRange* range = P<InputPieceRange>(a.words[0]);
       // Unlike the box size, the record is written even for an engine without the fields, and
       // then receives a default range.
       if (range != nullptr) *range = HandwritingRecognizer_TargetRange(Ref(s));
       return 0;
     }},
    {"HandwritingRecognizer_Init",
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Init(Ref(s), a.words[0]);
       return 0;
     }},
    {"HandwritingRecognizer_RegisterFeedBackFunction",
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return RegisterFeedBackFunction(CodeWord(W(s))) ? 1 : 0; }},
    {"HandwritingRecognizer_YieldToFeedBackFunction",
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       YieldToFeedBackFunction(W(s));
       return 0;
     }},
};

}  // namespace

void InstallHandwritingRecognizerRoutines() {
  text_input_code_words::RegisterRoutines(kRoutines, &text_input_code_words::HandwritingRecognizerCode);
}
