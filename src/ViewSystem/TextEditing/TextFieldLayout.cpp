/*
 * Reads and changes a field's flag word and computes the geometry that follows from it, on values
 * handed in; only the two functions for a cut reach the text itself. The setters change the
 * caller's word in place, and some answer whether something derived from it has to be rebuilt.
 * FormattingBox and GrowthDelta share their vertical margins: 768 + 512 is the 1280 added to the
 * text's height, and 1792 + 512 the 2304 with wide margins, so they must change together.
 */
#include "ViewSystem/TextEditing/TextFieldLayout.h"

#include <algorithm>

#include "BuildingBlocks/Text/HasText.h"

namespace {

void SetBits(uint32_t& flags, uint32_t mask, bool on) { flags = on ? flags | mask : flags & ~mask; }

}  // namespace

uint32_t MaxLinesOf(uint32_t flags) { return flags & 0x3; }

bool SetMaxLinesIn(uint32_t& flags, uint32_t n) {
  const uint32_t old = MaxLinesOf(flags);
  const uint32_t stored = n >= 4 ? 0 : n;
  flags = (flags & ~0x3u) | stored;
  // Only crossing the one-line border counts: 2 to 3 answers false, 1 to 7 (stored as 0) answers
  // true.
  return (old == 1) != (stored == 1);
}

uint32_t ModeAlterationOf(uint32_t flags) {
  // The mode's two bits lie apart in the word and are gathered into 0 to 3.
  return ((flags & kFieldModeBit1) != 0 ? 2 : 0) + ((flags & kFieldModeBit0) != 0 ? 1 : 0);
}

void SetModeAlterationIn(uint32_t& flags, uint32_t mode) {
  SetBits(flags, kFieldModeBit1, (mode & 2) != 0);
  SetBits(flags, kFieldModeBit0, (mode & 1) != 0);
}

// Stored inverted, as the wide margins are: a flag word of 0 has both on.
bool AutoSelectOf(uint32_t flags) { return (flags & kFieldAutoSelectOff) == 0; }
void SetAutoSelectIn(uint32_t& flags, bool on) { SetBits(flags, kFieldAutoSelectOff, !on); }
bool WideMarginsOf(uint32_t flags) { return (flags & kFieldWideMarginsOff) == 0; }

bool SetWideMarginsIn(uint32_t& flags, bool on) {
  const bool was = WideMarginsOf(flags);
  SetBits(flags, kFieldWideMarginsOff, !on);
  return was != on;
}

bool EditableOf(uint32_t flags, bool restrictionsLifted, bool cardLocked) {
  if (restrictionsLifted) return true;
  if (cardLocked) return false;
  return (flags & (kFieldNotEditable | kFieldNoTinkerControls)) == 0;
}

void SetEditableIn(uint32_t& flags, bool editable) { SetBits(flags, kFieldNotEditable, !editable); }

Box FormattingBox(const Box& content, uint32_t flags) {
  const bool wide = WideMarginsOf(flags);
  int32_t top = 768, bottom = 512, left = 0, right = 256;
  if (wide) {
    top += 1024;
    left += 1280;
    right += 768;
  }
  // Replaces the margins computed above, the right one included: 768 here against 1024.
  if (MaxLinesOf(flags) == 1 && (flags & kFieldOneLineUnpadded) != 0) {
    top = bottom = 0;
    left = wide ? 1280 : 0;
    right = wide ? 768 : 0;
  }
  return {content.left + left, content.top + top, content.right - right, content.bottom - bottom};
}

Dot GrowthDelta(const FieldGrowth& g) {
  Dot delta{0, 0};
  const bool wide = WideMarginsOf(g.flags);
  if ((g.flags & kFieldGrowsWide) != 0 && g.textLines < 2) {
    const int32_t available = g.superviewContentRight - g.content.left - 512;
    const int32_t minimum = g.widestGlyph + 2560;
    int32_t wanted = g.textWidth + (wide ? 2562 : 2560);
    // The minimum is tested first, so a width raised to it is not cut to the available room
    // afterwards.
    if (wanted < minimum)
      wanted = minimum;
    else if (wanted > available)
      wanted = available;
    delta.h = wanted - (g.content.right - g.content.left);
  }
  if (MaxLinesOf(g.flags) != 1) {
    const int32_t wanted = std::max(g.totalTextHeight + (wide ? 2304 : 1280), kFieldMinimumHeight);
    // Negative when the text has shrunk: the field then gets smaller.
    delta.v = wanted - (g.content.bottom - g.content.top);
  }
  return delta;
}

bool SpacesMeetAt(RAMReference text, uint32_t at) {
  if (at == 0 || at >= HasText_TextLength(text)) return false;
  return CharacterAfter(text, at) == u' ' && CharacterAfter(text, at - 1) == u' ';
}

void CollapseSpacesAtCut(RAMReference text, uint32_t at) {
  if (!SpacesMeetAt(text, at)) return;
  const TextRange one{at, 1};
  DeleteTextRange(text, &one);
}
