#include "Environments/Dumping/FieldValueText.h"

#include <bit>
#include <optional>
#include <string>

#include "Environments/Dumping/DebugNames.h"
#include "Environments/Dumping/DumpScope.h"
#include "SystemNumbers.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/Kernel/SystemNumberFormatter.h"
#include "Underpinnings/Kernel/TextCharacters.h"
#include "Underpinnings/Numbers/Math.h"
#include "Underpinnings/Numbers/NumberFormatting.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/World.h"

namespace {

uint32_t Load32(const uint8_t* p) {
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}
uint16_t Load16(const uint8_t* p) { return uint16_t(uint32_t(p[0]) << 8 | uint32_t(p[1])); }

std::u16string Ascii(const char* literal) {
  std::u16string characters;
  for (const char* c = literal; *c != 0; ++c) characters.push_back(char16_t(uint8_t(*c)));
  return characters;
}

// The plain numerals come from the default formatter; without one the
// digits are written as they are, so that a value is never lost.
std::u16string PlainSigned(int32_t n) {
  const std::optional<NumberFormatterSettings> f = DefaultNumberFormatterSettings();
  if (std::optional<std::u16string> numeral = math::PlainNumeralFromSigned(f ? &*f : nullptr, n)) return *numeral;
  return Ascii(std::to_string(n).c_str());
}
std::u16string PlainUnsigned(uint32_t n) {
  const std::optional<NumberFormatterSettings> f = DefaultNumberFormatterSettings();
  if (std::optional<std::u16string> numeral = math::PlainNumeral(f ? &*f : nullptr, n)) return *numeral;
  return Ascii(std::to_string(n).c_str());
}
std::u16string Decimal(uint32_t n) { return Ascii(std::to_string(n).c_str()); }

std::u16string Micron(const uint8_t* p) { return math::NumeralFromMicron(int32_t(Load32(p))); }

RAMReference Text(const std::u16string& characters) { return NewTextOfCharacters(characters); }

std::u16string ReferenceText(RAMReference target, uint32_t stored, ObjectNamer namer, RAMReference* comment) {
  RAMReference v(stored);
  const RAMReference owner = v == target ? nilObject : target;
  // A ROM-relative reference of an image object names its object relative
  // to the volume whose heap holds the target's data.
  if (int32_t(stored) < 0 && v != target && Object_HasObject(target.Value()))
    v = MakeROMReferenceUsable(PeekFlavor(target), ROMReference(stored));
  if (OutsideDumpScope(v)) v = nilObject;
  std::u16string text;
  const bool indexical = IsIndexicalReference(v);
  if (indexical) {
    text = HaveDebugNamesDatabase() ? DebugNameCharacters(AskIndexicalName(v, owner))
                                    : Ascii("<debug names not available>");
    v = Object_DirectID(v);
  }
  if (v.IsNil() || !Object_HasObject(v.Value())) {
    if (!indexical) text = Ascii("nilObject");
    if (!v.IsNil() && comment != nullptr) *comment = Text(Ascii("invalid ") + math::Hex8Numeral(v.Value()));
    return text;
  }
  if (indexical) return text;
  return namer != nullptr ? DebugNameCharacters(namer(v, owner)) : std::u16string();
}

// A number named by the database, or the fallback literal and its digits.
std::u16string NumberName(uint32_t operation, uint32_t number, const char* fallback) {
  std::u16string name = DebugNameCharacters(AskDebugNameOfNumber(operation, number));
  if (name.empty()) name = Ascii(fallback) + Decimal(number);
  return name;
}

std::u16string CharacterText(char16_t c) {
  if (c < 0x80) return std::u16string(1, c);
  return u"\\u" + math::HexNumeral(c, 4);
}

}  // namespace

RAMReference FieldValueText(RAMReference target, const uint8_t* value, uint32_t bitNumber, uint32_t type,
                            ObjectNamer namer, RAMReference* comment) {
  if (comment != nullptr) *comment = nilObject;
  std::u16string text;
  switch (FieldTypeCode(type)) {
    case FieldTypeCode::kRawBytes:
      return nilObject;
    case FieldTypeCode::kReference:
      return Text(ReferenceText(target, Load32(value), namer, comment));
    case FieldTypeCode::kBoolean:
      text = Ascii((value[0] & (0x80u >> (bitNumber & 7))) != 0 ? "true" : "false");
      break;
    case FieldTypeCode::kSignedByte:
      text = PlainSigned(int8_t(value[0]));
      break;
    case FieldTypeCode::kSigned:
      text = PlainSigned(int32_t(Load32(value)));
      break;
    case FieldTypeCode::kSignedShort:
      text = PlainSigned(int16_t(Load16(value)));
      break;
    case FieldTypeCode::kUnsignedByte:
      text = PlainUnsigned(value[0]);
      break;
    case FieldTypeCode::kUnsignedShort:
      text = PlainUnsigned(Load16(value));
      break;
    case FieldTypeCode::kUnsigned:
    case FieldTypeCode::kPointer: {
      const uint32_t n = Load32(value);
      text = n <= 4096 ? PlainUnsigned(n) : math::Hex8Numeral(n);
      break;
    }
    case FieldTypeCode::kAddress:
      text = math::Hex8Numeral(Load32(value));
      break;
    case FieldTypeCode::kFixed: {
      const std::optional<NumberFormatterSettings> f = DefaultNumberFormatterSettings();
      text = math::NumeralFromFixed(f ? &*f : nullptr, int32_t(Load32(value)), 1, 5, 16384).value_or(u"");
      break;
    }
    case FieldTypeCode::kDouble: {
      const uint64_t bits = uint64_t(Load32(value)) << 32 | Load32(value + 4);
      const std::optional<NumberFormatterSettings> f = DefaultNumberFormatterSettings();
      if (f) text = number_formatter::FormatDouble(*f, std::bit_cast<double>(bits), 17, -1, 0, 0);
      break;
    }
    case FieldTypeCode::kDot:
      text = u"<" + Micron(value) + u"," + Micron(value + 4) + u">";
      break;
    case FieldTypeCode::kBox:
      text = u"<" + Micron(value) + u"," + Micron(value + 4) + u"," + Micron(value + 8) + u"," + Micron(value + 12) +
             u">";
      break;
    case FieldTypeCode::kPixelDot:
      text = PlainSigned(int16_t(Load16(value))) + u"," + PlainSigned(int16_t(Load16(value + 2)));
      break;
    case FieldTypeCode::kPixelBox:
      for (uint32_t i = 0; i < 4; ++i) text += (i == 0 ? u"" : u",") + PlainSigned(int16_t(Load16(value + 2 * i)));
      break;
    case FieldTypeCode::kOperationNumber: {
      const uint32_t n = Load32(value);
      text = (n != 0 ? u"operation_" : u"") + NumberName(operation_OperationNameByNumber.Value(), n, "UnknownOperation");
      break;
    }
    case FieldTypeCode::kClassNumber:
      text = NumberName(operation_ClassNameByNumber.Value(), Load32(value), "UnknownClass") + u"_";
      break;
    case FieldTypeCode::kClassOperationNumber: {
      const uint32_t n = Load32(value);
      text = (n != 0 ? u"operation_" : u"") +
             NumberName(operation_ClassOperationNameByNumber.Value(), n, "UnknownClassOperation");
      break;
    }
    case FieldTypeCode::kIntrinsicNumber:
      text = u"intrinsic_" + NumberName(operation_IntrinsicNameByNumber.Value(), Load32(value), "UnknownIntrinsic");
      break;
    case FieldTypeCode::kCharacter:
      text = CharacterText(char16_t(Load16(value)));
      break;
    default:
      ReportComplaint(__FILE__, __LINE__, "Need to handle cases that reach here.");
      return nilObject;
  }
  return Text(text);
}
