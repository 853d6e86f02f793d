// CheckingState (class 1431): where the running spelling check stands. Its
// one instance is iChecking. Read and written by the check's own code only.
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"

inline constexpr ClassNumber kCheckingStateClass{1431};

extern RAMReference iChecking;

// The state of the check, as one record.
struct CheckingFields {
  RAMReference targetText, targetContents, checkList;
  int32_t targetPlace = 0, targetOffset = 0, targetLength = 0, selectionLength = 0, startOfSelection = 0,
          couponCount = 0;
  uint16_t firstCheck = 0;
  bool firstTimeEver = false;
};

// Nil or dead state reads as all zero and takes no writes.
CheckingFields ReadChecking(RAMReference state);
void WriteChecking(RAMReference state, const CheckingFields& fields);

void InstallCheckingStateRoutines();
