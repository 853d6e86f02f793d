// Test support: the stored forms of a system class as the system image
// holds them, made from the class's row of the system-class registry
// without any running object world, as a linker makes them:
//   the class object    exactly the bytes ClassWithInstances Init leaves in
//                       a class object given the row (ClassObject.h): the
//                       12 bytes of fields, the precedence list, the sorted
//                       interface list, the operations and the class
//                       operations (each sorted by number) and an empty
//                       mixin field-starts table
//   the unlinked class  an UnlinkedClassWithInstances (UnlinkedScriptClass
//                       for a script class), UnlinkedClass.h: the immediate
//                       superclasses, the operations, the fields format of
//                       the class's own words, the intrinsics, the class
//                       operations and the extra interfaces
//   the abbreviated     the fixed format of instances (AbbreviatedClass.h):
//   class               the words of every class of the precedence list,
//                       root first, then the class's own
// A row beyond a transfer record's limits (MethodList.h) is refused with
// std::length_error rather than cut.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "SystemClassRows/SystemClassRegistry.h"

using SystemImageBytes = std::vector<uint8_t>;

SystemImageBytes SystemClassObjectBytes(const SystemClass& row);
SystemImageBytes SystemUnlinkedClassBytes(const SystemClass& row);
// The class of the unlinked class's block.
ClassNumber SystemUnlinkedClassClass(const SystemClass& row);

// The word formats of an instance's fixed part, first word first. Classes
// of the precedence list without a row add no words.
std::vector<uint8_t> SystemClassFixedFormat(const SystemClass& row);
SystemImageBytes AbbreviatedClassBytes(std::span<const uint8_t> wordFormats);

// The immediate superclasses an unlinked class lists, reconstructed from
// the precedence list: its first class, then each later class that is not
// already an ancestor of those taken (the mixins). The registry does not
// say which of its classes are mixins, so linking anew from these lists
// need not give back the precedence list of a class with mixins; the boot
// takes only the intrinsics from the unlinked classes and the linked forms
// from the class objects.
std::vector<uint16_t> ImmediateSuperclasses(const SystemClass& row);
