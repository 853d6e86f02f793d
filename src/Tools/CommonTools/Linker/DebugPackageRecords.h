// The records a debug package keeps for each class of the package it
// describes: a "DebugPackageClass" (the offset of the class's name in the
// names buffer, then a reference to the list of its fields, 0 without
// fields) and, per field, a "DebugPackageField" (the offset of the field's
// name, then its type's kind code as 16 bits). A field record announces 8
// bytes and writes 6: the zero padding after every block fills the rest.
#pragma once

#include <cstdint>

#include "Tools/CommonTools/Linker/SpecialObject.h"

class ObjectListObject;

class DebugClassRecord : public SpecialObject {
 public:
  DebugClassRecord(LinkedPackage* owner, uint32_t nameOffset, ObjectListObject* fields)
      : SpecialObject(owner, RequiredClass::debugPackageClass, nullptr, false), nameOffset(nameOffset), fields(fields) {}

  uint32_t blockLength() const override { return 8; }
  bool hasReferences() const override { return fields != nullptr; }
  void emitContents(LinkerSegment& segment, ByteWeb& web) override;

 private:
  uint32_t nameOffset;
  ObjectListObject* fields;
};

class DebugFieldRecord : public SpecialObject {
 public:
  DebugFieldRecord(LinkedPackage* owner, uint32_t nameOffset, uint32_t kindCode)
      : SpecialObject(owner, RequiredClass::debugPackageField, nullptr, false),
        nameOffset(nameOffset),
        kindCode(kindCode) {}

  uint32_t blockLength() const override { return 8; }
  void emitContents(LinkerSegment& segment, ByteWeb& web) override;

 private:
  uint32_t nameOffset;
  uint32_t kindCode;
};
