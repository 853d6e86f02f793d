/*
 * Supplies the converter's native routines, mostly by handing the shared engine functions one
 * constant, kPlaces, that tells them where this class keeps its data. Init prepares the fields,
 * PMEGetReady and PMESleep go to the shared functions, and PMEInput adds the one step special to
 * text: appending to the input data. The three accessors read the same fields through kPlaces, and
 * PMEInput and the target range routine use them too.
 */
#include "ViewSystem/TextInput/TextInputConverter.h"

#include "BuildingBlocks/Text/Text.h"
#include "Underpinnings/Kernel/TextServices.h"
#include "Underpinnings/ObjectFramework/ArgumentWordReaders.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"
#include "ViewSystem/TextInput/EngineData.h"
#include "ViewSystem/TextInput/TextInputCodeWords.h"

#include "SystemNumbers.h"

#define TAVEL_GENERATED_HEADER "TextInputConverter.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "TextInputConverter.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

// Stops the build when the header's class number and the generated one differ.
static_assert(kTextInputConverterClass == TextInputConverter_);

namespace {

// The entries go by position, so their order must stay that of EngineDataPlaces. The class number
// is also where inherited calls start from, and NewText is what makes this kind's input data a
// Text.
constexpr EngineDataPlaces kPlaces{kTextInputConverterClass,
                                   _TextInputConverter_fixedOffset_ + _TextInputConverter_leafSize_,
                                   _TextInputConverter_textConversionInputData_fixedOffset_,
                                   _TextInputConverter_textInputConvertedData_fixedOffset_,
                                   _TextInputConverter_textInputTargetRangeStart_fixedOffset_,
                                   _TextInputConverter_textInputTargetRangeLength_fixedOffset_,
                                   &NewText};

bool Exists(RAMReference object) { return !object.IsNil() && Object_HasObject(object.Value()); }
// Runs the superclass's version of an operation and answers whether it agreed; callers go on only
// when it did.
bool Inherited(RAMReference engine, OperationNumber operation, const ArgumentWords& arguments = Arguments()) {
  return EngineInherited(engine, kPlaces, operation, arguments);
}

// The inherited Init runs before this class's fields are touched. When EngineFields finds no
// fields to write, the rest is skipped. The conversion mode starts as 0xFFFFFFFF, and the shared
// function then sets up the data fields.
void Init(RAMReference engine, ArgumentWord parameters) {
  InheritedObjectMethod(kTextInputConverterClass, engine.Value(), operation_Init, Arguments(parameters));
  const RAMReference object = EngineFields(engine, kPlaces);
  if (object.IsNil()) return;
  WriteWordField(object, _TextInputConverter_conversionMode_fixedOffset_, 0xFFFFFFFF);
  EngineInitData(engine, kPlaces);
}

}  // namespace

RAMReference TextInputConverter_InputData(RAMReference engine) { return EngineInput(engine, kPlaces); }
RAMReference TextInputConverter_ConvertedData(RAMReference engine) { return EngineResult(engine, kPlaces); }
InputPieceRange TextInputConverter_TargetRange(RAMReference engine) { return EngineTargetRange(engine, kPlaces); }

namespace {

using native_routine_table::P;
using native_routine_table::Ref;
using text_input_code_words::Routine;
using A = const ArgumentWords&;

// Slots follow the row order from 37750, and the segment array's range starts at 37760, so ten
// rows fit. PMERematch and PMEAccept add nothing to the inherited operation.
const Routine kRoutines[] = {
    {"TextInputConverter_PMEGetReady",
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return EngineGetReady(Ref(s), kPlaces) ? 1 : 0; }},
    {"TextInputConverter_PMEInput",
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       const bool b = Inherited(Ref(s), operation_PMEInput, a);
       const RAMReference input = TextInputConverter_InputData(Ref(s)), text = Ref(a.words[0]);
       // The text is appended only when the inherited operation agreed and both texts exist. The
       // answer is the inherited one alone, so true does not prove that text was added.
       if (b && Exists(input) && Exists(text)) ObjectMethod(input.Value(), kAppendTextOperation, Arguments(text.Value()));
       return b ? 1 : 0;
     }},
    {"TextInputConverter_PMEMatch",
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return EngineMatch(Ref(s), kPlaces, a) ? 1 : 0; }},
    {"TextInputConverter_PMERematch",
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return Inherited(Ref(s), operation_PMERematch, a) ? 1 : 0; }},
    {"TextInputConverter_PMEAccept",
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return Inherited(Ref(s), operation_PMEAccept, a) ? 1 : 0; }},
    {"TextInputConverter_PMESleep",
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return EngineSleep(Ref(s), kPlaces) ? 1 : 0; }},
    {"TextInputConverter_TextInputTargetRange",
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       InputPieceRange* range = P<InputPieceRange>(a.words[0]);
       // A null address is skipped; otherwise the range is written whole.
       if (range != nullptr) *range = TextInputConverter_TargetRange(Ref(s));
       return 0;
     }},
    {"TextInputConverter_Init",
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Init(Ref(s), a.words[0]);
       return 0;
     }},
};

}  // namespace

void InstallTextInputConverterRoutines() {
  text_input_code_words::RegisterRoutines(kRoutines, &text_input_code_words::TextInputConverterCode);
}
