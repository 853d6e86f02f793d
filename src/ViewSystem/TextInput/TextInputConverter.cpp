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
#include "ViewSystem/TextInput/HandwritingRecognizer.h"
#include "ViewSystem/TextInput/TextInputCodeWords.h"

#include "SystemNumbers.h"

#define TAVEL_GENERATED_HEADER "TextInputConverter.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "TextInputConverter.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

static_assert(kTextInputConverterClass == TextInputConverter_);

namespace {

constexpr uint32_t kFieldsEnd = _TextInputConverter_fixedOffset_ + _TextInputConverter_leafSize_;

bool Exists(RAMReference object) { return !object.IsNil() && Object_HasObject(object.Value()); }
RAMReference Fields(RAMReference engine) {
  if (!Exists(engine) || !Object_Implements(engine, kTextInputConverterClass)) return nilObject;
  const RAMReference object = Object_DirectID(engine);
  return Object_FixedSize(object) >= kFieldsEnd ? object : nilObject;
}
bool Inherited(RAMReference engine, OperationNumber operation, const ArgumentWords& arguments = Arguments()) {
  return (InheritedObjectMethod(kTextInputConverterClass, engine.Value(), operation, arguments) & 0xFF) != 0;
}
void SetTargetRange(RAMReference object, InputPieceRange range) {
  WriteHalfwordField(object, _TextInputConverter_textInputTargetRangeStart_fixedOffset_, range.start);
  WriteHalfwordField(object, _TextInputConverter_textInputTargetRangeLength_fixedOffset_, range.length);
}

void DestroyData(RAMReference engine) {
  const RAMReference object = Fields(engine);
  if (object.IsNil()) return;
  const RAMReference input = ReadReferenceField(object, _TextInputConverter_textConversionInputData_fixedOffset_);
  if (Exists(input)) Object_Destroy(input);
  WriteReferenceField(object, _TextInputConverter_textConversionInputData_fixedOffset_, nilObject);
  const RAMReference result = ReadReferenceField(object, _TextInputConverter_textInputConvertedData_fixedOffset_);
  if (Exists(result)) DestroySegmentArray(result);
  WriteReferenceField(object, _TextInputConverter_textInputConvertedData_fixedOffset_, nilObject);
}

bool GetReady(RAMReference engine) {
  const bool b = Inherited(engine, operation_PMEGetReady);
  DestroyData(engine);
  const RAMReference object = Fields(engine);
  if (object.IsNil()) return b;
  WriteReferenceField(object, _TextInputConverter_textConversionInputData_fixedOffset_, NewText());
  WriteReferenceField(object, _TextInputConverter_textInputConvertedData_fixedOffset_,
                      Object_NewTransient(kSegmentArrayClass, 0));
  SetTargetRange(object, {0, 0});
  return b;
}

void Init(RAMReference engine, ArgumentWord parameters) {
  InheritedObjectMethod(kTextInputConverterClass, engine.Value(), operation_Init, Arguments(parameters));
  const RAMReference object = Fields(engine);
  if (object.IsNil()) return;
  WriteWordField(object, _TextInputConverter_conversionMode_fixedOffset_, 0xFFFFFFFF);
  SetTargetRange(object, {0, 0});
  WriteReferenceField(object, _TextInputConverter_textConversionInputData_fixedOffset_, nilObject);
  WriteReferenceField(object, _TextInputConverter_textInputConvertedData_fixedOffset_, nilObject);
}

}  // namespace

RAMReference TextInputConverter_InputData(RAMReference engine) {
  const RAMReference object = Fields(engine);
  return object.IsNil() ? nilObject : ReadReferenceField(object, _TextInputConverter_textConversionInputData_fixedOffset_);
}
RAMReference TextInputConverter_ConvertedData(RAMReference engine) {
  const RAMReference object = Fields(engine);
  return object.IsNil() ? nilObject : ReadReferenceField(object, _TextInputConverter_textInputConvertedData_fixedOffset_);
}
InputPieceRange TextInputConverter_TargetRange(RAMReference engine) {
  const RAMReference object = Fields(engine);
  if (object.IsNil()) return {};
  return {uint16_t(ReadHalfwordField(object, _TextInputConverter_textInputTargetRangeStart_fixedOffset_)),
          uint16_t(ReadHalfwordField(object, _TextInputConverter_textInputTargetRangeLength_fixedOffset_))};
}

namespace {

using native_routine_table::P;
using native_routine_table::Ref;
using text_input_code_words::Routine;
using A = const ArgumentWords&;

const Routine kRoutines[] = {
    {"TextInputConverter_PMEGetReady",
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return GetReady(Ref(s)) ? 1 : 0; }},
    {"TextInputConverter_PMEInput",
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       const bool b = Inherited(Ref(s), operation_PMEInput, a);
       const RAMReference input = TextInputConverter_InputData(Ref(s)), text = Ref(a.words[0]);
       if (b && Exists(input) && Exists(text)) ObjectMethod(input.Value(), kAppendTextOperation, Arguments(text.Value()));
       return b ? 1 : 0;
     }},
    {"TextInputConverter_PMEMatch",
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       const bool b = Inherited(Ref(s), operation_PMEMatch, a);
       const SegmentationHint* hint = P<const SegmentationHint>(a.words[0]);
       const RAMReference object = Fields(Ref(s));
       if (b && hint != nullptr && !object.IsNil()) SetTargetRange(object, hint->inputPiece);
       return b ? 1 : 0;
     }},
    {"TextInputConverter_PMERematch",
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return Inherited(Ref(s), operation_PMERematch, a) ? 1 : 0; }},
    {"TextInputConverter_PMEAccept",
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return Inherited(Ref(s), operation_PMEAccept, a) ? 1 : 0; }},
    {"TextInputConverter_PMESleep",
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       const bool b = Inherited(Ref(s), operation_PMESleep);
       DestroyData(Ref(s));
       return b ? 1 : 0;
     }},
    {"TextInputConverter_TextInputTargetRange",
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       InputPieceRange* range = P<InputPieceRange>(a.words[0]);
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
