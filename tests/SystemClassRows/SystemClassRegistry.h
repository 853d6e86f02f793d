// The system-class rows of the test worlds: the system's class numbers,
// names, superclasses, field formats, operations, class operations and
// intrinsics as C++ rows, from which the class-world and system-image
// fixtures build their classes. The system itself is written from the
// compiled definitions, and CompiledClassesTest holds these rows against
// them.
//
// A row gives, for one class:
//   number, name
//   precedence         the implementation superclasses, nearest first (what
//                      linking computes from the superclass and the mixins)
//   extraInterfaces    further interface superclasses
//   fieldFormats       the WordFormat of each fixed word the class adds
//   operations, classOperations, intrinsics
//                      method entries {number, code kind, code word}; a
//                      native entry's code word is a system routine
//                      (SystemRoutineCode), entered in the native code table
//                      by the library that implements it
// Precedence lists name only classes the registry holds so far; they grow
// with it. The classes of layers above the object runtime (the post office)
// are not rows here: those layers enter their own intrinsics. The code
// words are in the headers of the folders that enter the routines.
#pragma once

#include <cstdint>
#include <span>

#include "Boot/DeviceIndependent/BootCodeWords.h"
#include "Runtime/Protection/ProtectionCodeWords.h"
#include "Runtime/System/SystemCodeWords.h"
#include "Underpinnings/FrozenObjects/FrozenObjectsCodeWords.h"
#include "Underpinnings/Kernel/KernelCodeWords.h"
#include "Underpinnings/Kernel/Semaphore/SemaphoreCodeWords.h"
#include "Underpinnings/ObjectFramework/ClassObject.h"
#include "Underpinnings/ObjectFramework/ClassRowCodeWords.h"
#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/MethodList.h"
#include "Underpinnings/ObjectFramework/NativeCode.h"
#include "Underpinnings/ObjectFramework/ObjectFrameworkCodeWords.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"
#include "Underpinnings/Packages/PackagesCodeWords.h"
#include "Underpinnings/Volumes/VolumesCodeWords.h"

struct SystemClass {
  ClassNumber number;
  const char* name;
  std::span<const uint16_t> precedence;
  std::span<const uint16_t> extraInterfaces;
  std::span<const uint8_t> fieldFormats;
  std::span<const SystemMethod> operations;
  std::span<const SystemMethod> classOperations;
  std::span<const SystemMethod> intrinsics;
  ClassNumber classOfClassObject;  // ClassWithInstances, or ScriptClass for script classes
};

std::span<const SystemClass> SystemClasses();
// The row of a class number, or null.
const SystemClass* FindSystemClass(ClassNumber number);
// The highest intrinsic number of any row.
uint32_t HighestSystemIntrinsic();

// Gives an empty class object (its 12 bytes of fields) the row's parts
// through ClassWithInstances Init.
void InitSystemClassObject(RAMReference classObject, const SystemClass& row);
// Enters every row's intrinsics in the intrinsic table (numbers beyond the
// table's count are left out).
void EnterSystemIntrinsics();
