#include "Environments/Dumping/InspectorFields.h"

#include <algorithm>
#include <string>
#include <vector>

#include "Environments/Dumping/DebugNames.h"
#include "Environments/Dumping/FieldValueText.h"
#include "Environments/Dumping/FixedFields.h"
#include "Platform/Board/SimulatedMemory.h"
#include "SystemNumbers.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/Kernel/TextCharacters.h"
#include "Underpinnings/Numbers/Math.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/ExtraListFormat.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "Underpinnings/ObjectFramework/Locator.h"
#include "Underpinnings/ObjectFramework/ObjectClass.h"
#include "Underpinnings/ObjectFramework/ObjectFlags.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"
#include "Underpinnings/ObjectFramework/Observing.h"
#include "Underpinnings/ObjectFramework/OwningCluster.h"
#include "Underpinnings/ObjectFramework/SharedObjects.h"

namespace {

constexpr ClassNumber kHeaderRowClass{1};
constexpr ClassNumber kExtraRowClass{0};
constexpr uint32_t kMostValueBits = 256;

void StoreWord(uint8_t* bytes, uint32_t n) {
  bytes[0] = uint8_t(n >> 24), bytes[1] = uint8_t(n >> 16), bytes[2] = uint8_t(n >> 8), bytes[3] = uint8_t(n);
}

RAMReference Text(const std::u16string& characters) { return NewTextOfCharacters(characters); }

struct FixedRowParameters {
  RAMReference object;
  InspectorRowFunction function;
  void* parameter;
};

uint32_t ReportFixedField(ClassNumber classNumber, uint32_t baseOffset, uint32_t byteOffset, uint32_t bitNumber,
                          uint32_t sizeInBits, uint32_t type, RAMReference name, void* parameter) {
  const FixedRowParameters& p = *static_cast<const FixedRowParameters*>(parameter);
  const uint32_t count = (sizeInBits + 7) / 8;
  std::vector<uint8_t> bytes(std::max<uint32_t>(count, 1), 0);
  const uint32_t size = Object_ObjectSize(p.object);
  const Address data = PeekFlavor(p.object);
  for (uint32_t i = 0; i < count; ++i)
    if (baseOffset + byteOffset + i < size) bytes[i] = Board::Load8(data + baseOffset + byteOffset + i);
  // A bit's row holds the bit's value alone.
  if (sizeInBits == 1) bytes[0] = (bytes[0] >> (7 - (bitNumber & 7))) & 1;
  return p.function(classNumber, bytes.data(), sizeInBits, type, name, nilObject, p.parameter);
}

struct ElementKind {
  uint32_t size;
  FieldTypeCode type;
};

ElementKind ElementKindOf(uint32_t wordsFormat) {
  switch (wordsFormat) {
    case 1: return {2, FieldTypeCode::kUnsignedShort};
    case 4: return {4, FieldTypeCode::kUnsigned};
    case 9: return {4, FieldTypeCode::kClassNumber};
    case 10: return {4, FieldTypeCode::kOperationNumber};
    case 11: return {4, FieldTypeCode::kClassOperationNumber};
    case 12: return {4, FieldTypeCode::kIntrinsicNumber};
    case 13:
    case 14: return {4, FieldTypeCode::kReference};
    default:
      ReportComplaint(__FILE__, __LINE__, "unexpected extra list element format %d in EachExtraInspectorField",
                      int(wordsFormat));
      return {4, FieldTypeCode::kRawBytes};
  }
}

std::u16string Generation(RAMReference object) {
  const uint32_t generation = Locator::GenerationOf(Locator::Of(object).FlagsAndClass());
  if (!Object_NearPersistent(object)) return generation == 0 ? u"transient" : u"transient (with generation?)";
  static const char16_t* const kNames[] = {u"non-generational persistent", u"uncommitted", u"committed", u"pristine"};
  return kNames[generation & 3];
}

}  // namespace

RAMReference ObjectStateText(RAMReference object) {
  std::u16string text = Generation(object);
  switch (uint32_t(Object_SharedState(object))) {
    case 0: break;
    case 1: text += u", shared"; break;
    case 2: text += u", owned-by-shared"; break;
    default: text += u", unknown shared state"; break;
  }
  if (InObservedList(object)) text += u", observed";
  if (Object_Purgeable(object)) text += u", purgeable";
  return Text(text);
}

uint32_t EachExtraInspectorField(RAMReference object, InspectorRowFunction function, void* parameter) {
  ObjectExtraListFormat format;
  Object_ExtraListFormat(object, format);
  const uint32_t extraSize = Object_ExtraSize(object);
  const Address extra = Object_PeekExtra(object);
  uint32_t used = 0;
  if (format.wordsFormat != 0 && format.numElements != 0) {
    const ElementKind kind = ElementKindOf(format.wordsFormat);
    uint32_t count = format.numElements;
    // A damaged header may claim more elements than the extra part holds.
    if (uint64_t(count) * kind.size > extraSize) {
      ReportComplaint(__FILE__, __LINE__, "extra list of %lu elements in %lu bytes",
                      static_cast<unsigned long>(count), static_cast<unsigned long>(extraSize));
      count = extraSize / kind.size;
    }
    uint32_t subviews =
        Object_Implements(object, Viewable_) ? uint32_t(ObjectMethod(object.Value(), operation_Count)) : 0;
    for (uint32_t i = 0; i < count; ++i) {
      uint8_t bytes[4] = {};
      for (uint32_t b = 0; b < kind.size; ++b) bytes[b] = Board::Load8(extra + i * kind.size + b);
      const RAMReference name = Text(subviews > 0 ? u"subview" : u"element");
      if (subviews > 0) --subviews;
      if (const uint32_t result =
              function(kExtraRowClass, bytes, kind.size * 8, uint32_t(kind.type), name, nilObject, parameter))
        return result;
    }
    used = count * kind.size;
  }
  if (used >= extraSize) return 0;
  std::vector<uint8_t> rest;
  for (uint32_t i = used; i < extraSize; ++i) rest.push_back(Board::Load8(extra + i));
  return function(kExtraRowClass, rest.data(), uint32_t(rest.size()) * 8, uint32_t(FieldTypeCode::kRawBytes),
                  Text(u"extra"), nilObject, parameter);
}

uint32_t EachInspectorField(RAMReference object, InspectorRowFunction function, void* parameter) {
  uint8_t word[4];
  // The reference as it is: an ephemeral object's would not convert.
  StoreWord(word, object.Value());
  if (const uint32_t result =
          function(kHeaderRowClass, word, 32, uint32_t(FieldTypeCode::kReference), Text(u"object id"), nilObject,
                   parameter))
    return result;
  StoreWord(word, Object_ObjectSize(object));
  if (const uint32_t result =
          function(kHeaderRowClass, word, 32, uint32_t(FieldTypeCode::kUnsigned), Text(u"object size"), nilObject,
                   parameter))
    return result;
  if (const uint32_t result = function(kHeaderRowClass, nullptr, 16, uint32_t(FieldTypeCode::kRawBytes),
                                       Text(u"object state"), ObjectStateText(object), parameter))
    return result;
  FixedRowParameters fixed{object, function, parameter};
  if (const uint32_t result = EachFixedField(Object_ClassNumberOfObject(object), ReportFixedField, &fixed))
    return result;
  return EachExtraInspectorField(object, function, parameter);
}

RAMReference InspectorObjectName(RAMReference object, RAMReference owner) {
  std::u16string name = HaveDebugNamesDatabase() ? DebugNameCharacters(AskDumpName(object, owner))
                                                 : std::u16string(u"<debug names not available>");
  TAVEL_CHECK(!name.empty());
  const RAMReference classObject = Object_ClassFromNumber(Object_ClassNumberOfObject(object));
  if (Object_HasObject(classObject.Value()) && Object_Implements(classObject, ScriptClass_)) name += u" (scripted)";
  return Text(name);
}

RAMReference InspectorValueText(RAMReference target, const uint8_t* value, uint32_t sizeInBits, uint32_t type,
                                RAMReference readyText, bool hexadecimal) {
  if (value == nullptr) return readyText;
  const auto word = [&](uint32_t i) {
    return uint32_t(value[4 * i]) << 24 | uint32_t(value[4 * i + 1]) << 16 | uint32_t(value[4 * i + 2]) << 8 |
           value[4 * i + 3];
  };
  const FieldTypeCode code = FieldTypeCode(type);
  if (hexadecimal && (code == FieldTypeCode::kReference || code == FieldTypeCode::kOperationNumber ||
                      code == FieldTypeCode::kClassNumber || code == FieldTypeCode::kClassOperationNumber ||
                      code == FieldTypeCode::kIntrinsicNumber))
    return Text(math::Hex8Numeral(word(0)));
  RAMReference comment;
  RAMReference text = FieldValueText(target, value, 7, type, InspectorObjectName, &comment);
  std::u16string shown;
  if (text.IsNil()) {
    const uint32_t bits = std::min(sizeInBits, kMostValueBits);
    TAVEL_CHECK(sizeInBits % 4 == 0);
    shown = u"$";
    for (uint32_t i = 0; i < bits / 32; ++i) shown += (i == 0 ? u"" : u" ") + math::HexNumeral(word(i), 8);
    if (const uint32_t rest = bits % 32; rest >= 4) {
      const uint32_t i = bits / 32;
      uint32_t n = 0;
      for (uint32_t b = 0; b < (rest + 7) / 8; ++b) n = n << 8 | value[4 * i + b];
      n >>= (8 - rest % 8) % 8;
      shown += (bits >= 32 ? u" " : u"") + math::HexNumeral(n, rest / 4);
    }
    if (sizeInBits > kMostValueBits) shown += u"...";
  } else {
    shown = TextCharacters(text);
  }
  if (const std::u16string c = DebugNameCharacters(comment); !c.empty()) shown += u" * " + c;
  if (const std::u16string r = DebugNameCharacters(readyText); !r.empty()) shown += u" * " + r;
  return Text(shown);
}
