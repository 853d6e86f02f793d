// Where a text field's selection lies on the screen: the caret of an
// insertion point (the picture of iInsertionSpot centred on the middle of
// the line at the insertion point) and the outline of a selected range,
// kept between uses in iCachedSelectionPath relative to the owner's content
// origin.
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/References.h"
#include "Utilities/Geometry.h"
#include "ViewSystem/TextEditing/TextGeometry.h"

// The caret's picture (nil while the image names none: then an insertion
// point has no box and draws nothing).
extern RAMReference iInsertionSpot;

// The middle of the line at the insertion point: the baseline position of
// the point in the formatter's layout, raised by the ascent and lowered by
// half the line (ascent and descent of the field's base style), halved as
// a signed number.
Dot CaretDotFromBaseline(Dot baseline, int32_t ascent, int32_t descent);

// The caret of the selection's start: false with an empty box when the
// middle of its line lies outside the content box (scrolled away), or when
// there is no caret picture; otherwise the caret's dot and the box its
// picture takes there.
bool TextField_CaretPosition(RAMReference field, RAMReference formatter, const TextSelection& selection, Dot* dot,
                             Box* box);
// How far below the middle of the line the caret's picture reaches.
int32_t TextField_CaretDescent(RAMReference field);

// What the selection path is: none, a caret's box, or a range's outline.
enum class SelectionPathKind : uint32_t { kNone = 0, kCaret = 1, kRange = 2 };

// The owner's selection path (shownOnly: the selection counts when it is set
// or shown), made from the formatter (nil: one is checked out with create).
// Nil with kNone when the field does not own a selection or its caret lies
// outside the content; the caret's dot is answered for a caret. The cached
// path is lent out meanwhile (iCachedSelectionPath is nil until the path is
// checked in).
RAMReference TextField_CheckOutSelectionPath(RAMReference field, bool shownOnly, RAMReference formatter,
                                             SelectionPathKind* kind, Dot* caretDot);
// Keeps the path as the cached one (relative to the content origin) and
// marks it valid; a nil path is ignored.
void TextField_CheckInSelectionPath(RAMReference field, RAMReference path);

// A selection path checked out for the lifetime of the object.
class CheckedOutSelectionPath {
 public:
  CheckedOutSelectionPath(RAMReference field, bool shownOnly, RAMReference formatter);
  ~CheckedOutSelectionPath();
  CheckedOutSelectionPath(const CheckedOutSelectionPath&) = delete;
  CheckedOutSelectionPath& operator=(const CheckedOutSelectionPath&) = delete;

  RAMReference Path() const { return path_; }
  SelectionPathKind Kind() const { return kind_; }
  Dot CaretDot() const { return caretDot_; }

 private:
  RAMReference field_;
  SelectionPathKind kind_ = SelectionPathKind::kNone;
  Dot caretDot_{};
  RAMReference path_;
};

// The box of the selection in the formatter's layout: the caret's box for
// an insertion point (empty when it has none), the range's box otherwise.
Box TextField_SelectionDirtyBox(RAMReference field, RAMReference formatter, const TextSelection& selection);

// The inherited bounds, with the caret's box added while the owner's
// selection (set or shown) is an insertion point, so that a caret at the
// edge is redrawn with the field.
void TextField_CalcBoundsBox(RAMReference field, Box* box);

// The box the field takes in a layout: its bounds, with room below for the
// caret of its last line.
void TextField_LayoutBox(RAMReference field, Box* box);
// The view's outline with the shown selection's added, so that a caret
// beyond the content is taken in.
RAMReference TextField_BoundsPath(RAMReference field);

// Draws the caret's picture centred at the dot.
void DrawCaretAt(const Dot& dot);

// Enters the routines and the names the system image binds them by, and
// the caret's picture.
void InstallTextFieldCaretRoutines();
