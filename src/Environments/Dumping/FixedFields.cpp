#include "Environments/Dumping/FixedFields.h"

#include <vector>

#include "Environments/Dumping/DebugNames.h"
#include "Environments/Dumping/FieldValueText.h"
#include "Platform/Board/SimulatedMemory.h"
#include "SystemNumbers.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/Kernel/TextCharacters.h"
#include "Underpinnings/ObjectFramework/ClassLinking.h"
#include "Underpinnings/ObjectFramework/ClassObject.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "Underpinnings/ObjectFramework/ObjectClass.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"

#define TAVEL_GENERATED_HEADER "DebugPackageContents.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

FieldTypeLayout LayoutOfFieldType(uint32_t type) {
  switch (FieldTypeCode(type)) {
    case FieldTypeCode::kBoolean: return {1, 1};
    case FieldTypeCode::kSignedByte:
    case FieldTypeCode::kUnsignedByte: return {8, 8};
    case FieldTypeCode::kSignedShort:
    case FieldTypeCode::kUnsignedShort:
    case FieldTypeCode::kCharacter: return {16, 16};
    case FieldTypeCode::kPixelDot: return {16, 32};
    case FieldTypeCode::kPixelBox: return {16, 64};
    case FieldTypeCode::kDouble: return {64, 64};
    case FieldTypeCode::kDot: return {32, 64};
    case FieldTypeCode::kBox: return {32, 128};
    case FieldTypeCode::kReference:
    case FieldTypeCode::kOperationNumber:
    case FieldTypeCode::kSigned:
    case FieldTypeCode::kAddress:
    case FieldTypeCode::kClassNumber:
    case FieldTypeCode::kFixed:
    case FieldTypeCode::kUnsigned:
    case FieldTypeCode::kClassOperationNumber:
    case FieldTypeCode::kIntrinsicNumber:
    case FieldTypeCode::kPointer: return {32, 32};
    default:
      ReportComplaint(__FILE__, __LINE__, "Need to handle cases that reach here.");
      return {};
  }
}

namespace {

constexpr uint32_t kObjectClassNumber = 1;

struct DebugField {
  uint32_t nameOffset;
  uint32_t type;
};

// The class's field records from its debug information; false when the
// database has none for it.
bool DebugFieldsOf(ClassNumber classNumber, RAMReference& record, std::vector<DebugField>& fields) {
  if (!HaveDebugNamesDatabase()) return false;
  const RAMReference unlinked = Object_UnlinkedClassFromNumber(classNumber);
  if (unlinked.IsNil()) return false;
  record = RAMReference(uint32_t(
      ObjectMethod(DebugNamesDatabaseObject().Value(), operation_GetDebugInfo, Arguments(unlinked.Value()))));
  if (record.IsNil() || !Object_Implements(record, DebugPackageClass_)) return false;
  const RAMReference list = ReadReferenceField(record, _DebugPackageClass_fields_fixedOffset_);
  const uint32_t count = Object_HasObject(list.Value()) ? uint32_t(ObjectMethod(list.Value(), operation_Count)) : 0;
  for (uint32_t i = 1; i <= count; ++i) {
    const RAMReference field(uint32_t(ObjectMethod(list.Value(), operation_At, Arguments(i))));
    if (!Object_HasObject(field.Value())) continue;
    const Address data = PeekFlavor(field);
    fields.push_back({Board::Load32(data + _DebugPackageField_name_fixedOffset_),
                      Board::Load16(data + _DebugPackageField_typeKind_fixedOffset_)});
  }
  return true;
}

RAMReference FieldName(RAMReference record, uint32_t offset) {
  RAMReference name(uint32_t(ObjectMethod(DebugNamesDatabaseObject().Value(), operation_GetDebugPackageText,
                                          Arguments(record.Value(), offset))));
  if (name.IsNil()) name = NewTextOfCharacters(u"<debug names not available>");
  return name;
}

// Classes in field-layout order: the most basic implementation superclass
// first, the class itself last.
std::vector<ClassNumber> LayoutOrder(ClassNumber classNumber) {
  std::vector<ClassNumber> order;
  const RAMReference classObject = Object_ClassFromNumber(classNumber);
  if (Object_HasObject(classObject.Value())) {
    const ClassObject view = ClassObject::Of(classObject);
    const uint32_t offset = view.ImplementationSuperOffset();
    for (uint32_t i = view.SuperclassCount(offset); i > 0; --i) {
      const ClassNumber super = view.SuperclassAt(offset, i - 1);
      if (super != classNumber) order.push_back(super);
    }
  }
  order.push_back(classNumber);
  return order;
}

}  // namespace

uint32_t EachFixedField(ClassNumber classNumber, FixedFieldFunction function, void* parameter) {
  if (classNumber.Value() == kObjectClassNumber) return 0;
  uint32_t base = 0;
  uint32_t previousSize = 0;
  for (ClassNumber visited : LayoutOrder(classNumber)) {
    if (visited.Value() == kObjectClassNumber) continue;
    const RAMReference classObject = Object_ClassFromNumber(visited);
    const uint32_t size = Object_FixedSizeByClassNumber(visited);
    RAMReference record;
    std::vector<DebugField> fields;
    const bool described = Object_HasObject(classObject.Value()) &&
                           Object_Implements(classObject, ClassWithInstances_) &&
                           DebugFieldsOf(visited, record, fields);
    if (!described) {
      // No names for this class's fields: the walk steps over them, so that
      // the fields of the classes after it are read where they lie.
      if (size > previousSize) base += size - previousSize;
      previousSize = size;
      continue;
    }
    std::vector<uint32_t> types;
    for (const DebugField& field : fields) types.push_back(field.type);
    uint32_t bytes = 0;
    const uint32_t result = LayOutFields(
        types,
        [&](uint32_t i, FieldPlace place) {
          return function(visited, base, place.byteOffset, place.bitNumber, place.sizeInBits, types[i],
                          FieldName(record, fields[i].nameOffset), parameter);
        },
        bytes);
    if (result != 0) return result;
    base += (bytes + 3) & ~3u;
    previousSize = size;
  }
  return 0;
}
