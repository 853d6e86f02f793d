// The system's own classes as the build links them (System.o), for the test
// worlds that enter them: each class's number, the class of its class
// object, its implementation and interface lists and its operation and
// class-operation entries, what its unlinked class lists (its immediate
// superclasses, extra interfaces, own field formats and intrinsics), the
// formats of its instances' fixed words, and every intrinsic the image's
// table fills.
//
// The image is bound to this program's routines by their "Class_Operation"
// names, as a boot binds it; a name this program has entered no routine
// under yet gets kLinkedRoutineAbsent, so calling it finds no routine, and
// is kept as a late routine, which a world binds once it is entered. The classes
// are read from a boot of the image in a child process, so the caller's own
// board and object world stay as they were.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Underpinnings/ObjectFramework/ClassObject.h"
#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/MethodList.h"
#include "Underpinnings/ObjectFramework/NativeCode.h"

// The word a linked method gets when this program enters no routine of its
// name (no test program enters a routine under it).
inline constexpr CodeWord kLinkedRoutineAbsent = SystemCode(7399);

// A method or intrinsic whose routine this program had not entered when the
// image was read: found by its name once the routine is entered.
struct LinkedLateRoutine {
  uint32_t number;  // the operation's, class operation's or intrinsic's
  std::string name;
};

struct LinkedSystemClass {
  ClassNumber number;
  ClassNumber classOfClassObject;
  std::vector<uint32_t> implementation;  // as the linked class object holds it
  std::vector<uint32_t> interfaces;      // the sorted interface list, when it is a list of its own
  std::vector<MethodEntry> operations;
  std::vector<MethodEntry> classOperations;
  std::vector<MixinFieldsOffset> mixinOffsets;  // where each mixin's fields start
  // What its unlinked class says: the immediate superclasses (as the
  // definition lists them), the extra interfaces, the formats of the words the class
  // adds and the intrinsics it carries.
  std::vector<uint32_t> immediate;
  std::vector<uint32_t> extraInterfaces;
  std::vector<uint8_t> fieldFormats;
  std::vector<MethodEntry> intrinsics;  // bound as the table's are
  // The format of each word of an instance's fixed part (its abbreviated
  // class), first word first.
  std::vector<uint8_t> fixedFormat;
  std::vector<LinkedLateRoutine> lateOperations;  // their entries hold kLinkedRoutineAbsent
  std::vector<LinkedLateRoutine> lateClassOperations;
};

struct LinkedIntrinsic {
  uint32_t number;
  CodeWord code;
};

struct LinkedSystemClasses {
  std::vector<LinkedSystemClass> classes;  // by number, ascending
  std::vector<LinkedIntrinsic> intrinsics;  // by number, ascending
  std::vector<LinkedLateRoutine> lateIntrinsics;
  uint32_t intrinsicCount = 0;              // the image's intrinsic table's length
  std::string error;                        // empty when the image was read
};

// The image's classes bound to the routines this program has entered so
// far; read once per set of entered routines. Throws std::runtime_error,
// naming the reason, when the image cannot be read or booted.
const LinkedSystemClasses& TheLinkedSystemClasses();
// The class of that number, or null.
const LinkedSystemClass* FindLinkedSystemClass(ClassNumber number);

// Where each mixin's fields start in the class object's instances, as the
// object holds them (none when it holds no well-formed list).
std::vector<MixinFieldsOffset> MixinFieldsOffsetsOf(const ClassObject& view);
