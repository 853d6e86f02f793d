// Unlinked classes: a class as a compiler or the package builder delivers
// it, with its immediate superclasses, its own method lists, its fields
// format and its scripts, and no knowledge of the rest of the hierarchy.
// Linking reads them only through the operations below.
//
// Fields, from the start of the object's fields (offsets count bytes from
// there to a structure in the extra part; 0 means none):
//   UnlinkedClassWithMethods (1305)    +0  u16 immediate superclass list (u16 count, then
//                                          class numbers: the superclass, then the mixins)
//                                      +2  u16 operation method list (MethodList.h)
//   UnlinkedClassWithInstances (1303)  +4  u16 the class's own fields format (below)
//                                      +6  u16 intrinsic method list
//                                      +8  u16 class-operation method list
//                                      +10 u16 extra interface superclass list
//   unlinked script class (1304)       no fields of its own
// When the extra part is a list, it is the class's scripts (references,
// possibly ROM-relative), in the order the scripted entries count them.
//
// Fields format: 0 none; bit 15 set: inline, bits 12-14 the word count (1
// to 3) and the formats in nibbles from bit 0 on; otherwise the offset of a
// count byte followed by formats two to a byte, the first in the high nibble.
//
// These objects come from packages: every structure is checked against the
// object, and one that does not fit it or the transfer record (more than 16
// superclasses, 256 methods or scripts, 64 field words) fails with
// iBadObjectFormat in every build rather than being read past.
#pragma once

#include <cstdint>

#include "Platform/Board/RecordView.h"
#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/ExtraFormat.h"  // the unlinked class numbers
#include "Underpinnings/ObjectFramework/MethodList.h"
#include "Underpinnings/ObjectFramework/NativeCode.h"
#include "Underpinnings/ObjectFramework/ObjectFormats.h"
#include "Underpinnings/ObjectFramework/References.h"

inline constexpr OperationNumber kEachCodeAddressInClassOperation{0x1229};
inline constexpr OperationNumber kEachCodeAddressInMethodListOperation{0x122a};
inline constexpr OperationNumber kExtractIntrinsicAddressOperation{0x1241};
inline constexpr OperationNumber kClassMethodsOperation{0x1248};
inline constexpr OperationNumber kExtraInterfaceSuperclassesOperation{0x124e};
inline constexpr OperationNumber kFieldsFormatOperation{0x1250};
inline constexpr OperationNumber kImplementationSuperclassesOperation{0x1252};
inline constexpr OperationNumber kMethodScriptsOperation{0x1254};
inline constexpr OperationNumber kObjectMethodsOperation{0x1256};

struct UnlinkedClassFields {
  // Each field is a halfword: the offset of a structure further on, or the
  // fields format itself when inline.
  static constexpr RecordField<uint16_t> superclassesOffset{_UnlinkedClassWithMethods_superclasses_fixedOffset_};
  static constexpr RecordField<uint16_t> operationsOffset{_UnlinkedClassWithMethods_operations_fixedOffset_};
  static constexpr RecordField<uint16_t> fieldsFormatOffset{_UnlinkedClassWithInstances_fieldsFormat_fixedOffset_};
  static constexpr RecordField<uint16_t> intrinsicsOffset{_UnlinkedClassWithInstances_intrinsics_fixedOffset_};
  static constexpr RecordField<uint16_t> classOperationsOffset{
      _UnlinkedClassWithInstances_classOperations_fixedOffset_};
  static constexpr RecordField<uint16_t> extraInterfacesOffset{
      _UnlinkedClassWithInstances_extraInterfaces_fixedOffset_};
  static constexpr uint32_t withMethodsSize = _UnlinkedClassWithMethods_fixedOffset_ + _UnlinkedClassWithMethods_leafSize_;
  static constexpr uint32_t withInstancesSize =
      _UnlinkedClassWithInstances_fixedOffset_ + _UnlinkedClassWithInstances_leafSize_;

  static constexpr uint32_t inlineFormatBit = 0x8000;
  static constexpr uint32_t inlineCountPos = 12;
  static constexpr uint32_t inlineCountMask = 0x7;
};
// A class with instances has the fields of one with methods, then its own.
static_assert(RecordFieldsFit(UnlinkedClassFields::withMethodsSize, UnlinkedClassFields::superclassesOffset,
                              UnlinkedClassFields::operationsOffset) &&
              RecordFieldsFit(UnlinkedClassFields::withInstancesSize, UnlinkedClassFields::operationsOffset,
                              UnlinkedClassFields::fieldsFormatOffset, UnlinkedClassFields::intrinsicsOffset,
                              UnlinkedClassFields::classOperationsOffset, UnlinkedClassFields::extraInterfacesOffset));
static_assert(UnlinkedClassFields::superclassesOffset == 0 && UnlinkedClassFields::operationsOffset == 2 &&
              UnlinkedClassFields::withMethodsSize == 4 && UnlinkedClassFields::fieldsFormatOffset == 4 &&
              UnlinkedClassFields::intrinsicsOffset == 6 && UnlinkedClassFields::classOperationsOffset == 8 &&
              UnlinkedClassFields::extraInterfacesOffset == 10 && UnlinkedClassFields::withInstancesSize == 12);

// A code-address visitor: gets the address of a copy of an entry's code
// word (which it may change when the walk modifies) and the parameters;
// non-zero ends the walk.
using CodeAddressFunction = uint32_t (*)(uint32_t* codeAddress, void* parameters);

// The operations of UnlinkedClassWithMethods.
void UnlinkedClassWithMethods_ImplementationSuperclasses(RAMReference unlinked, ImmediateSuperclassList& list);
void UnlinkedClassWithMethods_ObjectMethods(RAMReference unlinked, MethodList& list);
void UnlinkedClassWithMethods_MethodScripts(RAMReference unlinked, ScriptList& list);
uint32_t UnlinkedClassWithMethods_EachCodeAddressInClass(RAMReference unlinked, CodeAddressFunction function,
                                                         void* parameters, bool modify, bool modifyWithoutShadowing);
uint32_t UnlinkedClassWithMethods_EachCodeAddressInMethodList(RAMReference unlinked, uint32_t listOffset,
                                                              CodeAddressFunction function, void* parameters,
                                                              bool modify, bool modifyWithoutShadowing);
// The overrides of UnlinkedClassWithInstances.
void UnlinkedClassWithInstances_ClassMethods(RAMReference unlinked, MethodList& list);
void UnlinkedClassWithInstances_ExtraInterfaceSuperclasses(RAMReference unlinked, ImmediateSuperclassList& list);
void UnlinkedClassWithInstances_FieldsFormat(RAMReference unlinked, ObjectFixedFormat& format);
CodeWord UnlinkedClassWithInstances_ExtractIntrinsicAddress(RAMReference unlinked, IntrinsicNumber number);
uint32_t UnlinkedClassWithInstances_EachCodeAddressInClass(RAMReference unlinked, CodeAddressFunction function,
                                                           void* parameters, bool modify,
                                                           bool modifyWithoutShadowing);

// Decodes a fields-format halfword of an object whose fields lie at
// `fields` and span `objectSize` bytes; fails with iBadObjectFormat.
void DecodeFieldsFormat(uint32_t formatWord, Address fields, uint32_t objectSize, ObjectFixedFormat& format);

void InstallUnlinkedClassRoutines();
