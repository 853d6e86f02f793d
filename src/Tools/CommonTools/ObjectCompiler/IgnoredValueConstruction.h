// The receiver of a value that has nowhere to go (an instance that could
// not be started, an indexical initialised twice): it takes every value and
// drops it without a message.
#pragma once

#include "Tools/CommonTools/ObjectCompiler/ValueConstruction.h"

class IgnoredValueConstruction : public ValueConstruction {
 public:
  using ValueConstruction::ValueConstruction;
};
