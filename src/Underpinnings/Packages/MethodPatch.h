// The dispatcher's look-up of patched methods. Method patches keep, per
// namespace (operations, class operations), a patched class list
// (Dispatcher.h): count classes, and classEntry pointing at count + 1
// entries {classNumber, methodDataPtr} sorted by ascending class number,
// the last the sentinel {0xFFFFFFFF, nil}. Each method list has the layout
// of a class's stored method list.
#pragma once

#include "Platform/Board/Address.h"
#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/NativeCode.h"

inline constexpr uint32_t kPatchedClassEntrySize = 8;
inline constexpr uint32_t kPatchedClassListSentinel = 0xFFFFFFFF;

// The entry a patch installs for the class and number, or nil.
Address RealSearchPatchedMethodList(ClassNumber classNumber, uint32_t operation, bool isClassOperation);

// The routine of the SearchPatchedMethodList slot: (class number, {operation,
// class-operation flag}) -> the entry's address.
ArgumentWord SearchPatchedMethodListRoutine(ArgumentWord classNumber, const ArgumentWords& arguments, uint32_t);
void InstallPatchedMethodSearch();
