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

// The entry a patch installs for the class and number, or nil.
Address RealSearchPatchedMethodList(ClassNumber classNumber, uint32_t operation, bool isClassOperation);

// The routine of the SearchPatchedMethodList slot: (class number, {operation,
// class-operation flag}) -> the entry's address.
ArgumentWord SearchPatchedMethodListRoutine(ArgumentWord classNumber, const ArgumentWords& arguments, uint32_t);
void InstallPatchedMethodSearch();
