// HasLineStyleAttribute (class 247): a mixin whose field, at byte 0 of its
// area, holds the line style (a LineStyleObject, class 115: a style with a
// line width and height) as a shared copy near the object. A style equal
// by identity to the one held changes nothing. Changing the width or the
// height goes through a copy of the held style (a new line style when
// there is none) handed to SetLineStyle, so that subclasses see every
// change there.
#pragma once

#include <cstdint>
#include <span>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

inline constexpr ClassNumber kHasLineStyleAttributeClass{247};
inline constexpr ClassNumber kLineStyleObjectClass{115};

// What Init takes: the line style to hold and the record for the next Init.
struct NewHasLineStyleAttributeParameters {
  uint32_t lineStyle;
  ArgumentWord nextParameters;
};

RAMReference HasLineStyleAttribute_LineStyle(RAMReference self);
void HasLineStyleAttribute_SetLineStyle(RAMReference self, RAMReference style);
int32_t HasLineStyleAttribute_LineWidth(RAMReference self);
int32_t HasLineStyleAttribute_LineHeight(RAMReference self);
void HasLineStyleAttribute_SetLineWidth(RAMReference self, int32_t width);
void HasLineStyleAttribute_SetLineHeight(RAMReference self, int32_t height);
void HasLineStyleAttribute_Init(RAMReference self, const NewHasLineStyleAttributeParameters* parameters);

std::span<const SystemMethod> HasLineStyleAttributeOperations();
void EnterHasLineStyleAttributeRoutines();
