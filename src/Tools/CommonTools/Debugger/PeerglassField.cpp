#include "Tools/CommonTools/Debugger/PeerglassField.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "Tools/CommonTools/Debugger/PeerglassDereference.h"
#include "Tools/CommonTools/Debugger/PeerglassInstance.h"
#include "Tools/CommonTools/Debugger/PeerglassTarget.h"
#include "Tools/CommonTools/Debugger/PeerglassText.h"
#include "Tools/CommonTools/Shared/ClassDescriptor.h"
#include "Tools/CommonTools/Shared/FieldDescriptor.h"
#include "Tools/CommonTools/Shared/StringLiterals.h"
#include "Tools/CommonTools/Shared/TypeDescriptor.h"
#include "Underpinnings/DataStructures/Assertion.h"

namespace {

// Writes printf-style into a buffer of the library's text bound, cutting
// what does not fit; answers the length written.
int Print(char* buffer, const char* format, ...) __attribute__((format(printf, 2, 3)));
int Print(char* buffer, const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  int length = std::vsnprintf(buffer, kPeerglassTextBufferSize, format, arguments);
  va_end(arguments);
  if (length < 0) {
    buffer[0] = 0;
    return 0;
  }
  return length < static_cast<int>(kPeerglassTextBufferSize) ? length : static_cast<int>(kPeerglassTextBufferSize) - 1;
}

// A fixed-point number with the given fraction bits: two or five decimals,
// trailing zeros dropped, one kept after a bare point.
std::string FixedText(PeerglassInt32 value, int fractionBits) {
  char text[64];
  if (fractionBits == 8)
    std::snprintf(text, sizeof text, "%.2f", value / 256.0);
  else
    std::snprintf(text, sizeof text, "%.5f", value / 65536.0);
  std::string result = text;
  while (!result.empty() && result.back() == '0') result.pop_back();
  if (!result.empty() && result.back() == '.') result.push_back('0');
  return result;
}

// The expression form of a package's item.
std::string ExpressionForm(const char* package, const char* name) {
  return std::string("<") + package + ">." + name;
}

bool IsUnsignedKind(PeerglassUint32 kind) {
  return kind == 1 || kind == 3 || kind == 11 || kind == 13 || (kind >= 15 && kind <= 20) || kind == 22;
}

bool IsSignedKind(PeerglassUint32 kind) { return kind == 9 || kind == 10 || kind == 12; }

}  // namespace

PeerglassField::PeerglassField(PeerglassInstance* instance, FieldDescriptor* descriptor, PeerglassUint32 bitOffset)
    : instance(instance), descriptor(descriptor), offset(bitOffset) {}

const char* PeerglassField::name() const { return descriptor->displayName(); }

const char* PeerglassField::className() const { return descriptor->owner ? descriptor->owner->displayName() : ""; }

PeerglassUint32 PeerglassField::kind() const { return descriptor->typeKind(); }

PeerglassUint32 PeerglassField::bitSize() const { return typeKindBitSize(kind()); }

int PeerglassField::ReadBytes(unsigned char* out) const {
  if (!out || byteCount() == 0) return -1;
  return instance->FixedBytes(firstByte(), byteCount(), out);
}

int PeerglassField::ReadUnsigned(PeerglassUint32* out) const {
  unsigned char bytes[4];
  PeerglassUint32 kindValue = kind();
  if (kindValue == 2) {
    if (ReadBytes(bytes) != 0) return -1;
    *out = (bytes[0] >> (7 - offset % 8)) & 1;
    return 0;
  }
  if (!IsUnsignedKind(kindValue) && !IsSignedKind(kindValue)) return -1;
  if (byteCount() > 4 || ReadBytes(bytes) != 0) return -1;
  *out = instance->getTarget()->ConvertUnsigned(bytes, byteCount());
  return 0;
}

int PeerglassField::ReadSigned(PeerglassInt32* out) const {
  unsigned char bytes[4];
  if (!IsSignedKind(kind()) || byteCount() > 4 || ReadBytes(bytes) != 0) return -1;
  *out = instance->getTarget()->ConvertSigned(bytes, byteCount());
  return 0;
}

int PeerglassField::ReadDouble(double* out) const {
  unsigned char bytes[8];
  if (kind() != 4 || ReadBytes(bytes) != 0) return -1;
  *out = instance->getTarget()->ConvertDouble(bytes);
  return 0;
}

// " %s is %s (%ld)" for a known operation number, the unknown text else.
int PeerglassField::FormatNumberName(char* buffer, int operationKind, const char* known, const char* unknown) const {
  PeerglassUint32 number = 0;
  if (ReadUnsigned(&number) != 0) return 0;
  char name[kPeerglassTextBufferSize], kindText[kPeerglassTextBufferSize], package[kPeerglassTextBufferSize];
  long value = static_cast<PeerglassInt32>(number);
  if (instance->getTarget()->symbolFiles().OperationFromNumber(number, operationKind, name, kindText, package) != 0)
    return Print(buffer, unknown, value);
  return Print(buffer, known, ExpressionForm(package, name).c_str(), kindText, value);
}

int PeerglassField::FormatValue(char* buffer, bool showNames) const {
  if (!buffer) return 0;
  PeerglassUint32 kindValue = kind();
  if (kindValue == 0 || kindValue == 21 || kindValue >= 23) {
    DATA_STRUCTURE_CHECK(false, "Invalid field type passed to PeerglassField::FormatValue()");
    return 0;
  }
  // A value that cannot be read is an empty text.
  buffer[0] = 0;
  PeerglassTarget* target = instance->getTarget();
  unsigned char bytes[16];
  auto number = [&](int at, int width) {
    return width == 4 ? target->ConvertSigned(bytes + at, 4) : target->ConvertSigned(bytes + at, 2);
  };
  switch (kindValue) {
    case 1: {
      PeerglassUint32 value = 0;
      if (ReadUnsigned(&value) != 0) return 0;
      return PeerglassDereference::FormatReferenceAsField(buffer, kPeerglassTextBufferSize, target, value, showNames);
    }
    case 11: case 22: case 15: case 16: case 17: {
      PeerglassUint32 value = 0;
      if (ReadUnsigned(&value) != 0) return 0;
      return Print(buffer, kindValue == 11 || kindValue == 22 ? "0x%08lx" : "0x%lx",
                   static_cast<unsigned long>(value));
    }
    case 2: {
      PeerglassUint32 value = 0;
      if (ReadUnsigned(&value) != 0) return 0;
      return Print(buffer, "%s", value ? "true" : "false");
    }
    case 3: return FormatNumberName(buffer, 1, " %s is %s (%ld)", "%ld is an Operation");
    case 19: return FormatNumberName(buffer, 2, " %s is %s (%ld)", "%ld is a ClassOperation");
    case 20: return FormatNumberName(buffer, 3, "%s is %s (%ld)", "%ld is an Instrinsic");
    case 4: {
      double value = 0;
      if (ReadDouble(&value) != 0) return 0;
      return Print(buffer, "%.17g", value);
    }
    case 5: case 6: {
      if (ReadBytes(bytes) != 0) return 0;
      std::string text = "<";
      for (PeerglassUint32 at = 0; at < byteCount(); at += 4)
        text += (at ? ", " : "") + FixedText(number(static_cast<int>(at), 4), 8);
      return Print(buffer, "%s>", text.c_str());
    }
    case 7: case 8: {
      if (ReadBytes(bytes) != 0) return 0;
      std::string text;
      for (PeerglassUint32 at = 0; at < byteCount(); at += 2)
        text += (at ? ", " : "") + std::to_string(number(static_cast<int>(at), 2));
      return Print(buffer, "%s", text.c_str());
    }
    case 9: case 10: case 12: {
      PeerglassInt32 value = 0;
      if (ReadSigned(&value) != 0) return 0;
      return Print(buffer, "%ld", static_cast<long>(value));
    }
    case 13: {
      PeerglassUint32 value = 0;
      if (ReadUnsigned(&value) != 0) return 0;
      if (value == 0) return Print(buffer, "0x0");
      char name[kPeerglassTextBufferSize], package[kPeerglassTextBufferSize];
      if (target->symbolFiles().ClassNameFromNumber(value, name, package) != 0)
        return Print(buffer, "<unknown> (0x%lx)", static_cast<unsigned long>(value));
      return Print(buffer, " %s (0x%lx)", ExpressionForm(package, name).c_str(), static_cast<unsigned long>(value));
    }
    case 14: {
      if (ReadBytes(bytes) != 0) return 0;
      return Print(buffer, "%s", FixedText(number(0, 4), 16).c_str());
    }
    case 18: {
      PeerglassUint32 value = 0;
      if (ReadUnsigned(&value) != 0) return 0;
      char escaped[8];
      escapeCharacter(static_cast<UnicodeChar>(value), escaped);
      return Print(buffer, "'%s'", escaped);
    }
    default: return 0;
  }
}

// Integers are written at the field's own width, so that padding after a
// field is left alone; a boolean changes its bit only.
int PeerglassField::SetInteger(PeerglassUint32 value) const {
  PeerglassTarget* target = instance->getTarget();
  PeerglassAddress at = instance->address() + firstByte();
  unsigned char bytes[4];
  if (kind() == 2) {
    if (target->ReadMemory(at, bytes, 1) != 0) return -1;
    unsigned char mask = static_cast<unsigned char>(1u << (7 - offset % 8));
    bytes[0] = value ? bytes[0] | mask : bytes[0] & ~mask;
    return target->WriteMemory(at, bytes, 1);
  }
  PeerglassUint32 count = byteCount();
  // A fixed-point number is written as the integer it is stored as.
  if (!IsUnsignedKind(kind()) && !IsSignedKind(kind()) && kind() != 14) return -1;
  if (count == 0 || count > 4 || count > span()) return -1;
  for (PeerglassUint32 i = 0; i < count; ++i) {
    PeerglassUint32 shift = 8 * (target->littleEndian() ? i : count - 1 - i);
    bytes[i] = static_cast<unsigned char>(value >> shift);
  }
  return target->WriteMemory(at, bytes, count);
}

int PeerglassField::SetDouble(double value) const {
  if (kind() != 4) return -1;
  unsigned char bytes[8];
  // The host's own order to the target's: the same conversion both ways.
  unsigned char hostBytes[8];
  uint64_t bits;
  std::memcpy(&bits, &value, 8);
  for (int i = 0; i < 8; ++i) hostBytes[i] = static_cast<unsigned char>(bits >> (8 * (7 - i)));
  PeerglassTarget* target = instance->getTarget();
  for (int i = 0; i < 8; ++i) bytes[i] = target->littleEndian() ? hostBytes[7 - i] : hostBytes[i];
  return target->WriteMemory(instance->address() + firstByte(), bytes, 8);
}

int PeerglassField::SetRaw(const unsigned char* bytes) const {
  if (!bytes) return -1;
  PeerglassUint32 count = span() ? span() : 1;
  return instance->getTarget()->WriteMemory(instance->address() + firstByte(), bytes, count);
}
