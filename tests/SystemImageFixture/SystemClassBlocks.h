// Test support: the stored forms of a system class as the system image
// holds them, made from the class as the build links it
// (LinkedSystemClasses.h) without any running object world, as a linker
// makes them:
//   the class object    exactly the bytes ClassWithInstances Init leaves in
//                       a class object given the class's parts
//                       (ClassObject.h): the 12 bytes of fields, the
//                       precedence list, the sorted interface list, the
//                       operations and the class operations (each sorted by
//                       number) and the mixins' field starts
//   the unlinked class  an UnlinkedClassWithInstances (UnlinkedScriptClass
//                       for a script class), UnlinkedClass.h: the immediate
//                       superclasses, the operations, the fields format of
//                       the class's own words, the intrinsics, the class
//                       operations and the extra interfaces
//   the abbreviated     the fixed format of instances (AbbreviatedClass.h):
//   class               the format of each word of an instance's fixed part
// A class beyond a transfer record's limits (MethodList.h) is refused with
// std::length_error rather than cut.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "ClassWorldFixture/LinkedSystemClasses.h"
#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"

using SystemImageBytes = std::vector<uint8_t>;

SystemImageBytes SystemClassObjectBytes(const LinkedSystemClass& linked);
SystemImageBytes SystemUnlinkedClassBytes(const LinkedSystemClass& linked);
// The class of the unlinked class's block.
ClassNumber SystemUnlinkedClassClass(const LinkedSystemClass& linked);

SystemImageBytes AbbreviatedClassBytes(std::span<const uint8_t> wordFormats);
