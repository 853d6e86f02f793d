// Abbreviated classes: the fixed format of one class, kept apart from its
// class object so that the words of instances can be walked without the
// class being linked. An AbbreviatedClass (class 1316) has no fields; its
// extra data are a byte holding the number of fixed words n (at most 64)
// and then the words' formats two to a byte, word 2k in the high nibble of
// byte k + 1 (an odd n leaves the last low nibble 0).
//
// abbreviatedClassList (ObjectGlobals.h) holds, by class number, the
// abbreviated class the running system uses.
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectFormats.h"
#include "Underpinnings/ObjectFramework/References.h"
#define TAVEL_GENERATED_HEADER "AbbreviatedClass.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kAbbreviatedClassClass = AbbreviatedClass_;

// Init's parameters: the first word points to the format (nil: none).
struct NewAbbreviatedClassParameters {
  const ObjectFixedFormat* format = nullptr;
};

// The bytes of the stored form of a format of `numWords` words.
constexpr uint32_t AbbreviatedClassExtraSize(uint32_t numWords) { return (numWords + 1) / 2 + 1; }

// Class operation InitialExtraSize: the stored form's size with parameters, 0 without.
uint32_t AbbreviatedClass_InitialExtraSize(ClassNumber classNumber, ExtraBehest& behest,
                                           const NewAbbreviatedClassParameters* parameters);
// Init: writes the stored form of the format (counts above 64 are cut to 64).
void AbbreviatedClass_Init(RAMReference abbreviated, const NewAbbreviatedClassParameters* parameters);

enum AddAbbreviatedClassResult : uint32_t {
  kClassesAdded = 0,
  kClassesExist = 1,
  kFailedToAddClasses = 2,
  kClassesExistButDontMatch = 3,
  kUnexpectedClassNumber = 4,
};

// Enters `count` abbreviated classes, whose locators lie 8 bytes apart from
// `firstLocator`, for class numbers `first` on (unattached locators are
// skipped), growing the list when it is too short. A class that already has
// one keeps it: an equal one answers kClassesExist, a different one
// kClassesExistButDontMatch at once. Fails with iCannotAllocateMemory when
// the list cannot grow.
AddAbbreviatedClassResult AddAbbreviatedClassesToAbbreviatedClassList(ClassNumber first, Address firstLocator,
                                                                      uint32_t count);

void InstallAbbreviatedClassRoutines();
