// The record of a code package cluster (class 1307): the package cluster's
// record, then 21 words of its own:
//   +104 flags byte (0x80 hasLinkedClasses, 0x40 codeIsForDebugSystem), a
//        zero byte, then codeType (u16: 0 none, 1 MIPS, 2 PowerPC, 3 Ix86, 4 M680x0)
//   +108 codeHandler, +112 codeBuffer, +116 dataInitializationScript,
//   +120 methodInformation        references
//   +124 codeBaseAddress1, +128 codeBaseAddress2
//   +132 constructorList, +136 destructorList   code addresses
//   +140 classBase1, classBase2, classCount
//   +152 operationBase1, operationBase2, operationCount
//   +164 classOperationBase1, classOperationBase2, classOperationCount
//   +176 intrinsicBase1, intrinsicBase2, intrinsicCount
// The extra data follows at 188.
#pragma once

#include <cstdint>

#include "Underpinnings/Packages/PackageClusterFields.h"
// Defined ahead of the include so that BuiltInHeader.h sees the name when it is expanded.
#define TAVEL_GENERATED_HEADER "CodePackageCluster.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

// The four kinds of component a code package numbers, in record order.
enum class CodeComponentKind : uint32_t { kClass, kOperation, kClassOperation, kIntrinsic };

// The offsets come from generated constants and are checked by the assertions after the class, so
// a layout change stops the build instead of shifting reads and writes. CodePackageClusterRecord
// goes through these offsets, and the script reader uses one of them directly.
class CodePackageClusterFields {
 public:
  // The flags byte and the zero byte after it.
  static constexpr RecordField<uint16_t> flagsOffset{TAVEL_FIELD_BYTE(_CodePackageCluster_hasLinkedClasses_fixedOffset_)};
  // The halfword at 106, after the flags byte at 104 and its zero byte at 105, so setting either
  // halfword leaves the other as it was.
  static constexpr RecordField<uint16_t> codeTypeOffset{_CodePackageCluster_codeType_fixedOffset_};
  static constexpr RecordField<uint32_t> codeHandlerOffset{_CodePackageCluster_codeHandler_fixedOffset_};
  static constexpr RecordField<uint32_t> codeBufferOffset{_CodePackageCluster_codeBuffer_fixedOffset_};
  // A raw reference word; 0 means that the package has no script, which the script's readers take
  // as success with nothing to do.
  static constexpr RecordField<uint32_t> dataInitializationScriptOffset{
      _CodePackageCluster_dataInitializationScript_fixedOffset_};
  static constexpr RecordField<uint32_t> methodInformationOffset{_CodePackageCluster_methodInformation_fixedOffset_};
  static constexpr RecordField<uint32_t> codeBaseAddress1Offset{_CodePackageCluster_codeBaseAddress1_fixedOffset_};
  static constexpr RecordField<uint32_t> codeBaseAddress2Offset{_CodePackageCluster_codeBaseAddress2_fixedOffset_};
  static constexpr RecordField<uint32_t> constructorListOffset{_CodePackageCluster_constructorList_fixedOffset_};
  static constexpr RecordField<uint32_t> destructorListOffset{_CodePackageCluster_destructorList_fixedOffset_};
  // The four kinds' three words each (base 1, base 2, count).
  static constexpr RecordField<uint32_t, 12> classBase1Offset{_CodePackageCluster_classBase1_fixedOffset_};
  // The end of the inherited part plus this class's own 84 bytes: 104 + 84 = 188.
  static constexpr uint32_t size = _CodePackageCluster_fixedOffset_ + _CodePackageCluster_leafSize_;

  // The three words (base 1, base 2, count) of a kind.
  static constexpr uint32_t Base1Offset(CodeComponentKind kind) { return classBase1Offset + 12 * uint32_t(kind); }
  // Second word of the kind's triple: for kOperation, base 1 is at 140 + 12 * 1 = 152 and base 2
  // at 156.
  static constexpr uint32_t Base2Offset(CodeComponentKind kind) { return Base1Offset(kind) + 4; }
  // Third word of the triple: for kIntrinsic, 140 + 12 * 3 + 8 = 184, the last word of the record.
  static constexpr uint32_t CountOffset(CodeComponentKind kind) { return Base1Offset(kind) + 8; }

  // Bits of the flags byte itself; in the halfword that SetCodeFlags writes they lie 8 places
  // higher.
  static constexpr uint8_t kHasLinkedClasses = 0x80;
  static constexpr uint8_t kCodeIsForDebugSystem = 0x40;
};
// A field added to the class has to be added to this list too, or the check does not see it. The
// twelve component words go in as the single field classBase1Offset.
static_assert(RecordFieldsFit(CodePackageClusterFields::size, CodePackageClusterFields::flagsOffset,
                              CodePackageClusterFields::codeTypeOffset, CodePackageClusterFields::codeHandlerOffset,
                              CodePackageClusterFields::codeBufferOffset,
                              CodePackageClusterFields::dataInitializationScriptOffset,
                              CodePackageClusterFields::methodInformationOffset,
                              CodePackageClusterFields::codeBaseAddress1Offset,
                              CodePackageClusterFields::codeBaseAddress2Offset,
                              CodePackageClusterFields::constructorListOffset,
                              CodePackageClusterFields::destructorListOffset, CodePackageClusterFields::classBase1Offset));
// Twelve words of 4 bytes from 140 end at 188, so no field can follow the component words
// unnoticed.
static_assert(CodePackageClusterFields::classBase1Offset.End() == CodePackageClusterFields::size &&
              CodePackageClusterFields::size == 188);
// The flags must start exactly where the inherited record ends; if PackageClusterFields grew
// alone, its new fields would overlap them.
static_assert(CodePackageClusterFields::flagsOffset == PackageClusterFields::size);
// The kinds' words lie in record order, as CodeComponentKind counts them.
static_assert(CodePackageClusterFields::CountOffset(CodeComponentKind::kIntrinsic) == _CodePackageCluster_intrinsicCount_fixedOffset_);

// The setters are const because they write the cluster's memory, not members of this object. Each
// accessor handles one field, so keeping related fields consistent is the caller's task.
class CodePackageClusterRecord : public PackageClusterRecord {
 public:
  using PackageClusterRecord::PackageClusterRecord;

  // SetCodeFlags replaces both flags at once, so a caller that changes one has to start from this
  // value. Flags 0xC0 are written as the halfword 0xC000 and read back here as 0xC0.
  uint8_t CodeFlags() const { return Byte(CodePackageClusterFields::flagsOffset); }
  // The flags byte with its zero byte; the code type is not touched.
  void SetCodeFlags(uint8_t flags) const { SetHalfword(CodePackageClusterFields::flagsOffset, uint16_t(flags << 8)); }
  bool HasLinkedClasses() const { return (CodeFlags() & CodePackageClusterFields::kHasLinkedClasses) != 0; }
  bool CodeIsForDebugSystem() const { return (CodeFlags() & CodePackageClusterFields::kCodeIsForDebugSystem) != 0; }
  uint16_t CodeType() const { return Halfword(CodePackageClusterFields::codeTypeOffset); }
  void SetCodeType(uint16_t type) const { SetHalfword(CodePackageClusterFields::codeTypeOffset, type); }

  uint32_t CodeHandler() const { return Word(CodePackageClusterFields::codeHandlerOffset); }
  void SetCodeHandler(uint32_t reference) const { SetWord(CodePackageClusterFields::codeHandlerOffset, reference); }
  uint32_t CodeBuffer() const { return Word(CodePackageClusterFields::codeBufferOffset); }
  void SetCodeBuffer(uint32_t reference) const { SetWord(CodePackageClusterFields::codeBufferOffset, reference); }
  uint32_t DataInitializationScript() const { return Word(CodePackageClusterFields::dataInitializationScriptOffset); }
  void SetDataInitializationScript(uint32_t reference) const {
    SetWord(CodePackageClusterFields::dataInitializationScriptOffset, reference);
  }
  uint32_t MethodInformation() const { return Word(CodePackageClusterFields::methodInformationOffset); }
  void SetMethodInformation(uint32_t reference) const {
    SetWord(CodePackageClusterFields::methodInformationOffset, reference);
  }
  // The two base words have separate setters, so an interruption between the calls can leave one
  // old and one new. CodePackageCluster_UpdateCodeBaseAddresses changes them as a pair.
  uint32_t CodeBaseAddress1() const { return Word(CodePackageClusterFields::codeBaseAddress1Offset); }
  void SetCodeBaseAddress1(uint32_t address) const { SetWord(CodePackageClusterFields::codeBaseAddress1Offset, address); }
  uint32_t CodeBaseAddress2() const { return Word(CodePackageClusterFields::codeBaseAddress2Offset); }
  void SetCodeBaseAddress2(uint32_t address) const { SetWord(CodePackageClusterFields::codeBaseAddress2Offset, address); }
  uint32_t ConstructorList() const { return Word(CodePackageClusterFields::constructorListOffset); }
  void SetConstructorList(uint32_t address) const { SetWord(CodePackageClusterFields::constructorListOffset, address); }
  uint32_t DestructorList() const { return Word(CodePackageClusterFields::destructorListOffset); }
  void SetDestructorList(uint32_t address) const { SetWord(CodePackageClusterFields::destructorListOffset, address); }

  // Base 1 and the count give the kind's numbers: base 1 = 500 with count 3 covers 500 to 502.
  uint32_t Base1(CodeComponentKind kind) const { return Word(CodePackageClusterFields::Base1Offset(kind)); }
  void SetBase1(CodeComponentKind kind, uint32_t base) const { SetWord(CodePackageClusterFields::Base1Offset(kind), base); }
  uint32_t Base2(CodeComponentKind kind) const { return Word(CodePackageClusterFields::Base2Offset(kind)); }
  void SetBase2(CodeComponentKind kind, uint32_t base) const { SetWord(CodePackageClusterFields::Base2Offset(kind), base); }
  uint32_t Count(CodeComponentKind kind) const { return Word(CodePackageClusterFields::CountOffset(kind)); }
  void SetCount(CodeComponentKind kind, uint32_t count) const {
    SetWord(CodePackageClusterFields::CountOffset(kind), count);
  }
};
