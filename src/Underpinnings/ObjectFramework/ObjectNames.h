// Names of objects. An object's name (its flat name) is kept by its
// cluster, which is asked through its ObjectName and SetObjectName
// operations; the block's Named flag says whether there is one, so that an
// unnamed object costs its cluster nothing to ask about.
//
// The root class's name operations all come down to the flat name, each
// through the one before it (Name, then SearchName, then SortName and
// DisplayName), so that a class overriding one changes those built on it.
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"

inline constexpr IntrinsicNumber kFlatNamedIntrinsic{0x7};
inline constexpr IntrinsicNumber kFlatNameIntrinsic{0x17};
inline constexpr IntrinsicNumber kSetFlatNameIntrinsic{0x18};

inline constexpr OperationNumber kNamedOperation{0x139};
inline constexpr OperationNumber kCopyNameOperation{0x593};
inline constexpr OperationNumber kContentDescriptionOperation{0x966};
inline constexpr OperationNumber kSortNameOperation{0xa08};
inline constexpr OperationNumber kDisplayNameForSortedListOperation{0xab1};
inline constexpr OperationNumber kSearchNameOperation{0xfe3};
inline constexpr OperationNumber kDisplayNameOperation{0xfe5};
inline constexpr OperationNumber kNameOperation{0x105b};
inline constexpr OperationNumber kSetNameOperation{0x105c};
// The cluster's: (cluster, object) -> name or nil; (cluster, object, name).
inline constexpr OperationNumber kObjectNameOperation{0x10e8};
inline constexpr OperationNumber kSetObjectNameOperation{0x10e9};

// The text shown for an object without a name (nil until bound at
// bring-up).
extern RAMReference iUnnamedChoiceText;

// The Named flag; false for nil and what leads to no object.
bool Object_FlatNamed(RAMReference object);
// The cluster's name of the object; nil for nil, no object or no Named flag.
RAMReference Object_FlatName(RAMReference object);
// Gives the object the name (a text, or nil) through its cluster unless it
// already has an identical one; the Named flag follows whether the name has
// characters, and the change is noticed.
void Object_SetFlatName(RAMReference object, RAMReference text);
// The source's flat name becomes the target's when it has characters.
void FlatCopyName(RAMReference target, RAMReference source);

// The root class's defaults.
RAMReference Object_Name(RAMReference self);
void Object_SetName(RAMReference self, RAMReference text);
bool Object_Named(RAMReference self);
void Object_CopyName(RAMReference self, RAMReference from);
RAMReference Object_SearchName(RAMReference self);
// SearchName, or a copy of iUnnamedChoiceText when there is none.
RAMReference Object_DisplayName(RAMReference self);
RAMReference Object_SortName(RAMReference self);
RAMReference Object_DisplayNameForSortedList(RAMReference self);
RAMReference Object_ContentDescription(RAMReference self);

void InstallObjectNamesRoutines();
