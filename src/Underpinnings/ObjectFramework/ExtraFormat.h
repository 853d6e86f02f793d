// The format of an object's extra part, derived from its extra-list header
// and, for the classes of class objects and a few tables, from the
// structures the object itself holds.
//
// Class objects (linked and unlinked) keep 16-bit offsets in their fixed
// fields, counted from the start of the fields, of structures stored in the
// extra part (0: absent):
//   ClassWithMethods (1301)             +0 implementation superclass list, +2 operations
//   ClassWithFields (1302), ScriptClass (350)   as 1301, +4 class operations
//   ClassWithInstances (1300)           as 1302, +8 interface list (when not the one at +0),
//                                       +10 MixinFieldStarts
//   UnlinkedClassWithMethods (1305)     +0 class number list, +2 operations
//   UnlinkedClassWithInstances (1303), UnlinkedScriptClass (1304)
//                                       as 1305, +6 intrinsics, +8 class operations,
//                                       +10 class number list
// ShadowTable (1331) and PristineTable (1332) hold (n - 1) pairs of weak
// references at the start of their extra data, n being their first fixed
// word; PackageExportHashEntries (1347) is a list of 16-byte entries, a
// component kind byte at +4 and the component at +12.
//
// A derivation never reads or describes anything outside the object: a
// structure that is misaligned, does not lie wholly inside the extra data,
// or would need more than kMaxExtraFormatRuns runs makes it fail.
#pragma once

#include <cstdint>
#include <span>

#include "Platform/Board/Address.h"
#include "Platform/Board/RecordView.h"
#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/ObjectFormats.h"
#include "Underpinnings/ObjectFramework/References.h"
#define TAVEL_GENERATED_HEADER "ShadowTable.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "UnlinkedClass.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "PackageExportHashEntries.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr IntrinsicNumber kExtraFormatIntrinsic{0x226};
inline constexpr IntrinsicNumber kExtraFormatCheckedIntrinsic{0x25e};

inline constexpr ClassNumber kUnlinkedClassWithInstancesClass = UnlinkedClassWithInstances_;
inline constexpr ClassNumber kUnlinkedScriptClassClass = UnlinkedScriptClass_;
inline constexpr ClassNumber kUnlinkedClassWithMethodsClass = UnlinkedClassWithMethods_;
inline constexpr ClassNumber kShadowTableClass = ShadowTable_;
inline constexpr ClassNumber kPristineTableClass = PristineTable_;
inline constexpr ClassNumber kPackageExportHashEntriesClass = PackageExportHashEntries_;

// An entry of a package's export hash entries: the link word, then the
// export (a clique header, its kind in the first byte, then the quantity and
// the first component).
class PackageExportHashEntryFields {
 public:
  static constexpr RecordField<uint32_t> linkOffset{0};
  static constexpr RecordField<uint8_t> kindOffset{4};
  static constexpr RecordField<uint32_t> quantityOffset{8};
  static constexpr RecordField<uint32_t> componentOffset{12};
  static constexpr uint32_t size = 16;

  // The hash table keeps the link word itself and hands over the rest: an
  // offset counted from after the link word.
  static constexpr uint32_t entryOffset = linkOffset.End();
  static constexpr uint32_t entrySize = size - entryOffset;
  static constexpr uint32_t InEntry(uint32_t offset) { return offset - entryOffset; }
};
static_assert(RecordFieldsFit(PackageExportHashEntryFields::size, PackageExportHashEntryFields::linkOffset,
                              PackageExportHashEntryFields::kindOffset, PackageExportHashEntryFields::quantityOffset,
                              PackageExportHashEntryFields::componentOffset));

// The structures a class object keeps in its extra part, each found by the
// 16-bit offset at `position` in its fields (the table above), for the
// walkers that must reach them before a format can be derived (the
// byte-order conversion). Empty for a class that is no class object's.
enum class ClassObjectStructure : uint8_t {
  kClassNumberList,
  kInterfaceList,  // skipped when it is the implementation list at +0
  kOperations,
  kClassOperations,
  kIntrinsics,
  kMixinFieldStarts,
};
struct ClassObjectStructureField {
  uint8_t position;
  ClassObjectStructure structure;
};
std::span<const ClassObjectStructureField> ClassObjectStructuresOf(ClassNumber classNumber);

// The derivation over an object's fields; false when no format can be given.
bool GetExtraFormat(ClassNumber classNumber, Address fields, uint32_t objectSize, uint32_t fixedSize,
                    bool extraIsList, ObjectExtraFormat& format);

// ExtraFormat (0x226): the derivation for the object, without further check.
bool Object_ExtraFormat(RAMReference object, ObjectExtraFormat& format);
// ExtraFormatChecked (0x25e): the derivation, then every run tested against
// the object. A ROM class object whose structures cannot be described (the
// system image may keep them behind the object) gets an empty format.
bool Object_ExtraFormatChecked(RAMReference object, ObjectExtraFormat& format);
// The test of a derived format against an object of the size.
bool ExtraFormatIsConsistent(const ObjectExtraFormat& format, uint32_t objectSize);
