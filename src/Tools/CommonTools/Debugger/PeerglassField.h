// One fixed field of an instance: its descriptor (name, declaring class,
// type kind) and its bit offset from the object's start. It reads its value
// in the target's order, formats it as text by its type and writes new
// values back through the host. Fields belong to their instance.
#pragma once

#include "Tools/CommonTools/Debugger/Peerglass.h"

class FieldDescriptor;
class PeerglassInstance;

class PeerglassField {
 public:
  PeerglassField(PeerglassInstance* instance, FieldDescriptor* descriptor, PeerglassUint32 bitOffset);
  virtual ~PeerglassField() = default;

  const char* name() const;
  const char* className() const;
  PeerglassUint32 kind() const;
  PeerglassUint32 bitSize() const;
  PeerglassUint32 bitOffset() const { return offset; }
  PeerglassUint32 firstByte() const { return offset / 8; }
  PeerglassUint32 byteCount() const { return (bitSize() + 7) / 8; }
  // Bytes from the field's first one to the next field's, or to the extra
  // data for the last field.
  PeerglassUint32 span() const { return spanBytes; }
  void setSpan(PeerglassUint32 bytes) { spanBytes = bytes; }

  // The value as an unsigned or signed integer (kinds that are integers,
  // 0 or 1 for a boolean) or as a double (kind 4 alone): 0 or -1.
  int ReadUnsigned(PeerglassUint32* out) const;
  int ReadSigned(PeerglassInt32* out) const;
  int ReadDouble(double* out) const;
  int ReadBytes(unsigned char* out) const;

  // The value's text, cut to the library's text bound; its length, 0 when
  // nothing could be written.
  int FormatValue(char* buffer, bool showNames) const;

  int SetInteger(PeerglassUint32 value) const;
  int SetDouble(double value) const;
  int SetRaw(const unsigned char* bytes) const;

 private:
  int FormatNumberName(char* buffer, int operationKind, const char* known, const char* unknown) const;

  PeerglassInstance* instance;
  FieldDescriptor* descriptor;
  PeerglassUint32 offset;
  PeerglassUint32 spanBytes = 0;
};
