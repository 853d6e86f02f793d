/*
 * Keeps the input, the result and the target range of an engine in fields whose offsets the caller
 * passes as EngineDataPlaces. EngineFields guards the field accesses: the others ask it for the
 * object and do nothing to the fields when it answers nil. EngineInitData must run before the
 * first EngineGetReady, since that one destroys whatever the reference fields name. After that,
 * EngineGetReady makes fresh data, EngineMatch records the range and EngineSleep destroys the
 * data.
 */
#include "ViewSystem/TextInput/EngineData.h"

#include "Underpinnings/ObjectFramework/ArgumentWordReaders.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"

#include "SystemNumbers.h"

namespace {

// A reference can be non-nil and still name no object, so both are tested.
bool Exists(RAMReference object) { return !object.IsNil() && Object_HasObject(object.Value()); }

void SetTargetRange(RAMReference object, const EngineDataPlaces& places, InputPieceRange range) {
  WriteHalfwordField(object, places.targetStart, range.start);
  WriteHalfwordField(object, places.targetLength, range.length);
}

// Each field is set to nil after its object is destroyed, so a second call, such as PMESleep
// followed by PMEGetReady, finds nothing left to destroy.
void DestroyData(RAMReference object, const EngineDataPlaces& places) {
  const RAMReference input = ReadReferenceField(object, places.input);
  if (Exists(input)) Object_Destroy(input);
  WriteReferenceField(object, places.input, nilObject);
  const RAMReference result = ReadReferenceField(object, places.result);
  if (Exists(result)) DestroySegmentArray(result);
  WriteReferenceField(object, places.result, nilObject);
}

}  // namespace

RAMReference EngineFields(RAMReference engine, const EngineDataPlaces& places) {
  if (!Exists(engine) || !Object_Implements(engine, places.kind)) return nilObject;
  const RAMReference object = Object_DirectID(engine);
  // An object smaller than fieldsEnd has no room for the kind's fields, and reading or writing at
  // their offsets would run past its fixed part.
  return Object_FixedSize(object) >= places.fieldsEnd ? object : nilObject;
}

RAMReference EngineInput(RAMReference engine, const EngineDataPlaces& places) {
  const RAMReference object = EngineFields(engine, places);
  return object.IsNil() ? nilObject : ReadReferenceField(object, places.input);
}

RAMReference EngineResult(RAMReference engine, const EngineDataPlaces& places) {
  const RAMReference object = EngineFields(engine, places);
  return object.IsNil() ? nilObject : ReadReferenceField(object, places.result);
}

InputPieceRange EngineTargetRange(RAMReference engine, const EngineDataPlaces& places) {
  const RAMReference object = EngineFields(engine, places);
  if (object.IsNil()) return {};
  return {uint16_t(ReadHalfwordField(object, places.targetStart)),
          uint16_t(ReadHalfwordField(object, places.targetLength))};
}

bool EngineInherited(RAMReference engine, const EngineDataPlaces& places, OperationNumber operation,
                     const ArgumentWords& arguments) {
  // Dispatch starts from places.kind, not from the engine's own class, so a subclass that
  // overrides the operation is not called again from here. The Boolean is in the low byte.
  return (InheritedObjectMethod(places.kind, engine.Value(), operation, arguments) & 0xFF) != 0;
}

bool EngineGetReady(RAMReference engine, const EngineDataPlaces& places) {
  const bool b = EngineInherited(engine, places, operation_PMEGetReady, Arguments());
  const RAMReference object = EngineFields(engine, places);
  if (object.IsNil()) return b;
  // The old data goes first, because the two writes below overwrite the only references kept to it
  // here.
  DestroyData(object, places);
  WriteReferenceField(object, places.input, places.newInput());
  WriteReferenceField(object, places.result, Object_NewTransient(kSegmentArrayClass, 0));
  SetTargetRange(object, places, {0, 0});
  return b;
}

bool EngineMatch(RAMReference engine, const EngineDataPlaces& places, const ArgumentWords& arguments) {
  const bool b = EngineInherited(engine, places, operation_PMEMatch, arguments);
  const SegmentationHint* hint = native_routine_table::P<const SegmentationHint>(arguments.words[0]);
  const RAMReference object = EngineFields(engine, places);
  // When the inherited answer is false or the hint is null, the earlier target range stays.
  if (b && hint != nullptr && !object.IsNil()) SetTargetRange(object, places, hint->inputPiece);
  return b;
}

bool EngineSleep(RAMReference engine, const EngineDataPlaces& places) {
  // The inherited behaviour runs while the input and the result still exist.
  const bool b = EngineInherited(engine, places, operation_PMESleep, Arguments());
  const RAMReference object = EngineFields(engine, places);
  if (!object.IsNil()) DestroyData(object, places);
  return b;
}

void EngineInitData(RAMReference engine, const EngineDataPlaces& places) {
  const RAMReference object = EngineFields(engine, places);
  if (object.IsNil()) return;
  // The fields are overwritten without destroying anything, so this suits only an engine that
  // holds no data yet.
  WriteReferenceField(object, places.input, nilObject);
  WriteReferenceField(object, places.result, nilObject);
  SetTargetRange(object, places, {0, 0});
}
