// The class tests of the root class: whether an object or a class
// implements a class, and the closest common ancestor of two objects.
//
// ClassImplements keeps its answers in a 64-entry cache: the question "does
// class K implement class L" has the key K + L x largestClassNumber, kept in
// entry key mod 64 with its result byte. The dispatcher's flush of the
// object-method cache zeroes the keys (MethodCaches.h).
#pragma once

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"

inline constexpr IntrinsicNumber kImplementsIntrinsic{0x20};
inline constexpr IntrinsicNumber kClassImplementsIntrinsic{0x66};
inline constexpr IntrinsicNumber kCommonAncestorIntrinsic{0x8d};
inline constexpr IntrinsicNumber kImplementsAndClassInstalledIntrinsic{0x10c};
inline constexpr IntrinsicNumber kClassNumberOfObjectIgnoreScriptIntrinsic{0x22b};
inline constexpr OperationNumber kSingleSuperclassNumberOperation{0x10a4};

// Whether a missing class is an error (iClassNotInstalled) rather than the
// answer false.
extern bool gFailIfClassNotInstalled;

bool Object_Implements(RAMReference object, ClassNumber classNumber);
bool Object_ImplementsAndClassInstalled(RAMReference object, ClassNumber classNumber);
bool Object_ClassImplements(ClassNumber classNumber, ClassNumber superclassNumber);
ClassNumber Object_CommonAncestor(RAMReference a, RAMReference b);
// The class number, with a script class replaced by its native superclass
// (the script class's SingleSuperclassNumber).
ClassNumber Object_ClassNumberOfObjectIgnoreScript(RAMReference object);
