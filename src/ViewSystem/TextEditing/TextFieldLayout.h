// A text field's flag word and the layout that follows from it, apart from
// the field: the accessors of fieldFlags, the formatting box inside the
// content box, the size the field grows to with its text, and the text
// taken out by a cut.
#pragma once

#include <cstdint>

#include "Underpinnings/Kernel/TextServices.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Utilities/Geometry.h"

// fieldFlags bits of the layout and the accessors.
inline constexpr uint32_t kFieldModeBit0 = 0x4;
inline constexpr uint32_t kFieldOneLineUnpadded = 0x10;
inline constexpr uint32_t kFieldGrowsWide = 0x200;
inline constexpr uint32_t kFieldCanExtendBottom = 0x80000;
inline constexpr uint32_t kFieldAutoSelectOff = 0x40000;
inline constexpr uint32_t kFieldModeBit1 = 0x800000;
inline constexpr uint32_t kFieldWideMarginsOff = 0x2000000;
inline constexpr uint32_t kFieldNoTinkerControls = 0x40000000;
inline constexpr uint32_t kFieldNotEditable = 0x80000000;

// The accessors over the word.
uint32_t MaxLinesOf(uint32_t flags);
// Stores n (4 or more stores 0); answers whether the field's formatter must
// be replaced: a change to or from one line changes its class.
bool SetMaxLinesIn(uint32_t& flags, uint32_t n);
uint32_t ModeAlterationOf(uint32_t flags);
void SetModeAlterationIn(uint32_t& flags, uint32_t mode);
bool AutoSelectOf(uint32_t flags);
void SetAutoSelectIn(uint32_t& flags, bool on);
bool WideMarginsOf(uint32_t flags);
// Answers whether the value changed (the geometry is then invalid).
bool SetWideMarginsIn(uint32_t& flags, bool on);
// Editable when the system lifts the view restrictions; otherwise not on a
// locked card; otherwise unless either read-only bit is set.
bool EditableOf(uint32_t flags, bool restrictionsLifted, bool cardLocked);
void SetEditableIn(uint32_t& flags, bool editable);

// The box the text is formatted in: the content box less the margins of
// the field (wide margins unless they are off; a one-line field with
// 0x10 has none above and below).
Box FormattingBox(const Box& content, uint32_t flags);

// The size a field grows to with its text. Width (0x200, text of fewer than
// 2 lines): the text's width plus 2560 units (2562 with wide margins), at
// least one widest glyph plus 2560, at most up to 2 pixels short of the
// superview's content right edge. Height (not one-line): the text's height
// plus 1280 (2304 with wide margins), at least the minimum height.
struct FieldGrowth {
  uint32_t flags = 0;
  Box content{};
  int32_t superviewContentRight = 0;
  uint32_t textLines = 1;
  int32_t textWidth = 0;
  int32_t widestGlyph = 0;
  int32_t totalTextHeight = 0;
};
inline constexpr int32_t kFieldMinimumHeight = 4096;
// The change of the content box's right and bottom edges.
Dot GrowthDelta(const FieldGrowth& growth);

// After a cut at `at`: when the character there and the one before it are
// both spaces (SpacesMeetAt), one of them goes, so that the words around
// the cut keep a single space.
bool SpacesMeetAt(RAMReference text, uint32_t at);
void CollapseSpacesAtCut(RAMReference text, uint32_t at);
