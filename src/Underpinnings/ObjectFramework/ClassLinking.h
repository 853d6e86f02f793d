// Class linking: makes the abbreviated class and the class object of a
// class from its unlinked class (UnlinkedClass.h), which it reads only
// through the unlinked class's operations, so that the class can be
// dispatched to and its instances walked.
//
// The precedence list (the implementation superclasses, nearest first) is
// found by walking the unlinked superclass graph depth first from the last
// immediate superclass to the first, every ancestor after its own
// ancestors, and reversing. A class without superclasses other than Object
// is a mixin: its fields start where the fields before it end, and the
// class object records that start.
//
// Unlinked classes come from packages. Every limit of the transfer records
// and of the stored forms is checked in every build, and a class beyond one
// is refused with iBadObjectFormat before its class object exists: at most
// 16 immediate or extra interface superclasses of one class, 64 ancestors
// (with repetitions), 64 mixins, 64 interface classes, 64 fixed words, a
// superclass chain (and so a nesting of unfinished classes) of at most 32,
// and expanded field offsets below 4096. A superclass without an unlinked
// class fails with iClassNotInstalled.
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/MethodList.h"
#include "Underpinnings/ObjectFramework/References.h"

inline constexpr IntrinsicNumber kUnlinkedClassFromNumberIntrinsic{0x22c};
inline constexpr IntrinsicNumber kCreateAbbreviatedClassForMainListIntrinsic{0x436};
inline constexpr IntrinsicNumber kCreateLinkedClassForMainListIntrinsic{0x437};

inline constexpr uint32_t maxSuperclassChainLength = 32;
inline constexpr uint32_t kSizeInBitsOfFieldOffset = 12;
inline constexpr uint32_t kMaxInterfaceSuperclasses = maxSuperclasses;

// UnlinkedClassFromNumber (0x22c): the unlinked class of the number in any
// cluster EachCluster (ObjectCluster) visits, or nil.
RAMReference Object_UnlinkedClassFromNumber(ClassNumber classNumber);

// CreateAbbreviatedClassForMainList (0x436): nothing when the class has an
// abbreviated class; otherwise those of its superclasses first, root first,
// then its own (their formats, then its own fields format), made in the
// transient cluster and entered in the abbreviated class list. An entry the
// list refuses fails with iSystemUnknownException.
void CreateAbbreviatedClassForMainList(ClassNumber classNumber);

// CreateLinkedClassForMainList (0x437): nothing when the class list has a
// class object for the number; otherwise the class object (a ScriptClass
// when the unlinked class is an unlinked script class, else a
// ClassWithInstances) is made in the transient cluster and entered.
void CreateLinkedClassForMainList(ClassNumber classNumber);

// What linking computes from the superclass graph.
struct LinkedSuperclasses {
  SuperclassList implementation;  // the precedence list, nearest first
  SuperclassList interfaces;      // the extra interface superclasses
  MixinFieldOffsetsList mixinOffsets;
};
// Fills `linked` for the class's unlinked class.
void TraverseSuperclasses(RAMReference unlinked, LinkedSuperclasses& linked);

// Rewrites the automatic accessors among the methods for instances of a
// class with the precedence list: a field declared by a class keeps its
// offset plus the sizes of the fields of every class after the declaring
// one (all of them when it is `self`), and the code word names the last
// class of the list (0 for Object).
void ExpandAccessorEntries(MethodList& methods, ClassNumber self, const SuperclassList& precedence);

void InstallClassLinkingRoutines();
