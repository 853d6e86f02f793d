// The Class, Instance and Field families of the library's C interface.
#include "Tools/CommonTools/Debugger/Peerglass.h"
#include "Tools/CommonTools/Debugger/PeerglassClass.h"
#include "Tools/CommonTools/Debugger/PeerglassCluster.h"
#include "Tools/CommonTools/Debugger/PeerglassField.h"
#include "Tools/CommonTools/Debugger/PeerglassInstance.h"
#include "Tools/CommonTools/Debugger/PeerglassText.h"

#include <new>
#include <vector>

static_assert(PEERGLASS_TEXT_BUFFER_SIZE == kPeerglassTextBufferSize);
static_assert(PEERGLASS_FLAGS_BUFFER_SIZE == PeerglassInstance::kFlagLetters + 1);

extern "C" {

PeerglassClass* PeerglassTargetClassFromNumber(PeerglassTarget* target, PeerglassUint32 classNumber) {
  return target ? new (std::nothrow) PeerglassClass(target, classNumber) : nullptr;
}

void PeerglassClassDelete(PeerglassClass* record) { delete record; }

PeerglassUint32 PeerglassClassNumber(PeerglassClass* record) { return record ? record->number() : 0; }

const char* PeerglassClassName(PeerglassClass* record) { return record ? record->name() : nullptr; }

int PeerglassClassImplements(PeerglassClass* record, const char* className) {
  return record && record->Implements(className) ? 1 : 0;
}

void PeerglassInstanceDelete(PeerglassInstance* instance) { delete instance; }

PeerglassClass* PeerglassInstanceClass(PeerglassInstance* instance) {
  return instance ? &instance->classRecord() : nullptr;
}

PeerglassAddress PeerglassInstanceAddress(PeerglassInstance* instance) { return instance ? instance->address() : 0; }

PeerglassAddress PeerglassInstanceExtraDataAddress(PeerglassInstance* instance) {
  return instance ? instance->ExtraDataAddress() : 0;
}

PeerglassUint32 PeerglassInstanceLength(PeerglassInstance* instance) { return instance ? instance->length() : 0; }

PeerglassInt32 PeerglassInstanceFixedFieldsLength(PeerglassInstance* instance) {
  return instance ? instance->FixedFieldsLength() : -1;
}

PeerglassInt32 PeerglassInstanceExtraDataLength(PeerglassInstance* instance) {
  return instance ? instance->ExtraDataLength() : -1;
}

int PeerglassInstanceIsLocked(PeerglassInstance* instance) { return instance && instance->IsLocked() ? 1 : 0; }

int PeerglassInstanceExtraIsList(PeerglassInstance* instance) { return instance && instance->ExtraIsList() ? 1 : 0; }

int PeerglassInstanceIsPurgeable(PeerglassInstance* instance) { return instance && instance->IsPurgeable() ? 1 : 0; }

int PeerglassInstanceFormatFlags(PeerglassInstance* instance, char* buffer) {
  if (!instance || !buffer) return 0;
  return instance->FormatFlags(buffer);
}

int PeerglassInstanceExtraListDetails(PeerglassInstance* instance, PeerglassUint32* count, PeerglassUint32* kind,
                                      PeerglassUint32* elementSize, const char** kindText) {
  return instance ? instance->ExtraListDetails(count, kind, elementSize, kindText) : -1;
}

int PeerglassInstanceEachField(PeerglassInstance* instance, PeerglassEachFieldMethod callback, void* userData) {
  if (!instance || !callback) return -1;
  const std::vector<std::unique_ptr<PeerglassField>>* fields = instance->Fields();
  if (!fields) return -1;
  for (const auto& field : *fields)
    if (callback(field.get(), userData) == 0) break;
  return 0;
}

int PeerglassInstanceMaxFieldNameLength(PeerglassInstance* instance) {
  return instance ? instance->MaxFieldNameLength() : 0;
}

PeerglassCluster* PeerglassInstanceAsCluster(PeerglassInstance* instance) {
  return instance ? instance->AsCluster() : nullptr;
}

int PeerglassInstanceName(PeerglassInstance* instance, char* buffer, int length) {
  if (!instance || !buffer || length <= 0) return 0;
  return instance->Name(buffer, static_cast<std::size_t>(length));
}

int PeerglassClusterEachLocator(PeerglassCluster* cluster, int generationFilter, PeerglassEachLocatorMethod callback,
                                void* userData) {
  return cluster ? cluster->EachLocator(generationFilter != 0, callback, userData) : -1;
}

const char* PeerglassFieldName(PeerglassField* field) { return field ? field->name() : nullptr; }

const char* PeerglassFieldClassName(PeerglassField* field) { return field ? field->className() : nullptr; }

int PeerglassFieldFormatValue(PeerglassField* field, char* buffer, int, int showNames) {
  return field ? field->FormatValue(buffer, showNames != 0) : 0;
}

int PeerglassFieldSetIntegerValue(PeerglassField* field, PeerglassInt32 value) {
  return field ? field->SetInteger(static_cast<PeerglassUint32>(value)) : -1;
}

int PeerglassFieldSetUnisignedIntegerValue(PeerglassField* field, PeerglassUint32 value) {
  return field ? field->SetInteger(value) : -1;
}

int PeerglassFieldSetDoubleValue(PeerglassField* field, double value) {
  return field ? field->SetDouble(value) : -1;
}

int PeerglassFieldSetRawValue(PeerglassField* field, const void* bytes) {
  return field ? field->SetRaw(static_cast<const unsigned char*>(bytes)) : -1;
}
}
