// One native method entry of a class: its operation number, its code kind
// and its code word, as the modules hand their method tables to the
// class worlds that enter them.
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/MethodList.h"
#include "Underpinnings/ObjectFramework/NativeCode.h"

struct SystemMethod {
  uint32_t number;
  uint8_t codeKind;
  CodeWord code;

  constexpr MethodEntry Entry() const { return MethodEntry::Make(codeKind, number, code); }
};
