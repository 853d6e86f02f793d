// The dispatcher's look-up of patched methods. Method patches keep, per
// namespace (operations, class operations), a patched class list
// (Dispatcher.h): count classes, and classEntry pointing at count + 1
// entries {classNumber, methodDataPtr} sorted by ascending class number,
// the last the sentinel {0xFFFFFFFF, nil}. Each method list has the layout
// of a class's stored method list.
#pragma once

#include "Platform/Board/Address.h"
#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"  // PatchedClassList
#include "Underpinnings/ObjectFramework/NativeCode.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/UnlinkedClass.h"  // CodeAddressFunction
#define TAVEL_GENERATED_HEADER "MethodPatch.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "PatchPackageCluster.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kMethodPatchClass = MethodPatch_;
inline constexpr ClassNumber kClassMethodPatchClass = ClassMethodPatch_;
inline constexpr ClassNumber kIntrinsicMethodPatchClass = IntrinsicMethodPatch_;
inline constexpr ClassNumber kObjectMethodPatchClass = ObjectMethodPatch_;
inline constexpr ClassNumber kPatchPackageClusterClass = PatchPackageCluster_;

// A method patch: the class, the patch's code address (a function index
// until the package's code is first placed), then per kind the number it
// patches.
struct MethodPatchFields {
  static constexpr uint32_t classToPatchOffset = _MethodPatch_classToPatch_fixedOffset_;
  static constexpr uint32_t codeAddressOfPatchOffset = _MethodPatch_codeAddressOfPatch_fixedOffset_;
  static constexpr uint32_t numberToPatchOffset = _ObjectMethodPatch_operationToPatch_fixedOffset_;
  static constexpr uint32_t size = numberToPatchOffset + 4;
};
static_assert(MethodPatchFields::numberToPatchOffset == _ClassMethodPatch_classOperationToPatch_fixedOffset_ &&
              MethodPatchFields::numberToPatchOffset == _IntrinsicMethodPatch_intrinsicToPatch_fixedOffset_ &&
              MethodPatchFields::size == 12);

struct PatchPackageClusterFields {
  static constexpr uint32_t replacementPatchListOffset = _PatchPackageCluster_replacementPatchList_fixedOffset_;
  static constexpr uint32_t augmentationPatchListOffset = _PatchPackageCluster_augmentationPatchList_fixedOffset_;
};

inline constexpr uint32_t kPatchedClassEntrySize = 8;
inline constexpr uint32_t kPatchedClassListSentinel = 0xFFFFFFFF;

// A patch method list: a MethodData header (tiny numbers, n entries, 8
// bytes of hints), the hints (first number, last number, 0 as halfwords,
// two bytes unused), then n native entries in ascending number order.
inline constexpr uint32_t kPatchMethodListHintBytes = 8;
inline constexpr uint32_t PatchMethodListSize(uint32_t entries) { return 8 * entries + 12; }

// Adds the patch {number, code} of the class to the list, or replaces the
// code of the class's patch of that number. The class entries and each
// method list are locked buffers; a list that grows is made anew and the
// old one destroyed. An empty list (count 0) may have no entry array yet.
void AddToPatchedClassList(PatchedClassList list, ClassNumber classNumber, uint32_t number, CodeWord code);

// What installing a patch of each kind changes. An object-method patch
// also takes the operation's direct dispatch record when one class alone
// implements the operation; an intrinsic patch overwrites the system
// intrinsic (1 up to the intrinsic list's count; others are ignored).
void InstallObjectMethodPatch(ClassNumber classNumber, OperationNumber operation, CodeWord code);
void InstallClassMethodPatch(ClassNumber classNumber, ClassOperationNumber classOperation, CodeWord code);
void InstallIntrinsicMethodPatch(IntrinsicNumber intrinsic, CodeWord code);

// InstallPatch of the patch's kind; a patch of no kind installs nothing.
void MethodPatch_InstallPatch(RAMReference patch);
// Gives the function a copy of the patch's code address, written back when
// `modify` is set (straight into the stored fields without shadowing).
uint32_t MethodPatch_EachCodeAddressInPatch(RAMReference patch, CodeAddressFunction function, void* parameters,
                                            bool modify, bool modifyWithoutShadowing);
// The patches of the replacement list, then of the augmentation list (the
// part of a patch package's walk of its code addresses that comes before
// the code package's own). The first non-zero answer ends the walk.
uint32_t PatchPackageCluster_EachCodeAddressInPatches(RAMReference cluster, CodeAddressFunction function,
                                                      void* parameters, bool modify, bool modifyWithoutShadowing);

// The entry a patch installs for the class and number, or nil.
Address RealSearchPatchedMethodList(ClassNumber classNumber, uint32_t operation, bool isClassOperation);

// The routine of the SearchPatchedMethodList slot: (class number, {operation,
// class-operation flag}) -> the entry's address.
ArgumentWord SearchPatchedMethodListRoutine(ArgumentWord classNumber, const ArgumentWords& arguments, uint32_t);
void InstallPatchedMethodSearch();
