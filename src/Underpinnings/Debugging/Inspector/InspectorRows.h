// Drawing the inspector: its title band, then either the rows of the
// target (names right-aligned on a column, ":" and the value beside them,
// a thin rule where the declaring class changes) or the screen's views, one
// a line, indented by their depth; and the row under a dot.
#pragma once

#include <cstdint>

#include "Utilities/Geometry.h"
#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"

// One row as the field walk reports it (the value bytes are copied out of
// the object; null for the state row).
struct InspectorRow {
  ClassNumber classNumber;
  const uint8_t* value;
  uint32_t sizeInBits;
  uint32_t type;
  RAMReference name;
  RAMReference valueText;
};

// What Draw hands every row: the pen's horizontal position is the name
// column's right edge (the view list's first text), its vertical one the
// next row's baseline; rows whose baseline is above topLimit are skipped
// and the first one at or below bottomLimit ends the walk.
struct InspectorDrawParameters {
  RAMReference inspector;
  RAMReference target;
  RAMReference textStyle;
  ClassNumber currentClass;
  Dot pen;
  int32_t lineHeight;
  int32_t topLimit;
  int32_t bottomLimit;
  int32_t indent;
  int32_t gap;
  uint32_t rowCounter;
  bool hexadecimal;
  bool qualified;
  bool drewARow;
};

// A row walk's answer once the window's bottom is reached.
inline constexpr uint32_t kInspectorRowsStop = 1;

// The separator drawn between two classes' rows.
inline constexpr uint32_t kInspectorSeparatorColour = 0xFF555555;

void Inspector_Draw(RAMReference self);
uint32_t Inspector_ShowOneField(RAMReference self, const InspectorRow& row, InspectorDrawParameters* record);
// The row's name, with its class's name and "_" in front when qualified.
RAMReference InspectorRowName(const InspectorRow& row, bool qualified);
