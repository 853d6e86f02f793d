/*
 * Works out where the insertion caret stands, lends out the outline of the selection as a path,
 * and widens a field's bounds so that both fit. The path is kept in iCachedSelectionPath between
 * uses, relative to the content box, with the kSelectionPathCached flag telling whether it still
 * holds. Checking out empties the cache and moves the path to the field's place; checking in moves
 * it back and refills the cache. CheckedOutSelectionPath pairs the two by scope, and
 * TextField_BoundsPath uses it that way.
 */
#include "ViewSystem/TextEditing/TextFieldCaret.h"

#include <optional>

#include "BuildingBlocks/Graphics/Image.h"
#include "BuildingBlocks/Graphics/Measurement.h"
#include "BuildingBlocks/Graphics/Path.h"
#include "BuildingBlocks/Graphics/PathOperations.h"
#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/ObjectFramework/CopyEngine.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/ArgumentWordReaders.h"
#include "Underpinnings/ObjectFramework/Loader.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "ViewSystem/TextEditing/BodyField.h"
#include "ViewSystem/TextEditing/FormatterCheckout.h"
#include "ViewSystem/TextEditing/TextField.h"
#include "ViewSystem/TextEditing/TextFieldCodeWords.h"
#include "ViewSystem/TextEditing/TextSelection.h"
#include "ViewSystem/TextEditing/TextStyle.h"

#include "SystemNumbers.h"

// The caret's image, bound by name through the indexical table at the end. Each use tests that it
// exists first; without it a field has no caret position, no caret descent and nothing to draw.
TAVEL_SYSTEM_GLOBAL constinit RAMReference iInsertionSpot;

namespace {

bool Exists(RAMReference object) { return !object.IsNil() && Object_HasObject(object.Value()); }

Box ContentBoxOf(RAMReference field) {
  Box box{};
  ObjectMethod(field.Value(), operation_ContentBox, Arguments(HostWord(&box)));
  return box;
}

void LineMetricsOf(RAMReference field, int32_t* ascent, int32_t* descent) {
  *ascent = *descent = 0;
  // Both metrics are already 0 here, so a field without a live style still gives its callers
  // numbers to reckon with.
  const RAMReference style = TextField_TextStyle(field);
  if (Exists(style)) TextStyle_LineMetrics(style, ascent, descent, nullptr);
}

// No characters on a single line is a caret. No characters but two lines or more still counts as a
// range.
bool IsRange(const TextSelection& selection) { return selection.chars.length != 0 || selection.lines.length >= 2; }

// A path of the field's own, kept from one event to the next: the paths
// the drawing makes for the moment live in the ephemeral pool, which the
// system empties and hands out again (a kept one would become another
// drawing's clip).
RAMReference NewKeptPath(const Box& box) {
  const NewPathParameters parameters{box};
  return Object_NewTransient(kPathClass, HostWord(&parameters));
}

// Takes the cached path out of its indexical (nil when there is none or it
// is gone).
RAMReference TakeCachedPath() {
  const RAMReference cached = iCachedSelectionPath;
  // The cache is emptied before the path is handed over, so a path has one holder at a time and a
  // dead reference isn't left behind.
  iCachedSelectionPath = nilObject;
  return Exists(cached) ? cached : nilObject;
}

}  // namespace

Dot CaretDotFromBaseline(Dot baseline, int32_t ascent, int32_t descent) {
  // Halving toward zero keeps a negative sum's middle symmetric with a
  // positive one's.
  baseline.v = baseline.v - ascent + (ascent + descent) / 2;
  return baseline;
}

bool TextField_CaretPosition(RAMReference field, RAMReference formatter, const TextSelection& selection, Dot* dot,
                             Box* box) {
  *box = Box{};
  // The box has been emptied by now, so each false answer leaves an empty box; dot is left
  // untouched.
  if (!Exists(iInsertionSpot) || formatter.IsNil()) return false;
  Dot baseline{};
  TextFormatter_TextPointAndLineToDot(formatter, selection.chars.start, selection.lines.start + 1, &baseline);
  int32_t ascent = 0, descent = 0;
  LineMetricsOf(field, &ascent, &descent);
  Dot at = CaretDotFromBaseline(baseline, ascent, descent);
  // Just the dot is tested, not the whole image, so a caret that counts as inside may still stick
  // out of the content box. TextField_CalcBoundsBox makes room for that.
  if (!BoxBoundsDot(ContentBoxOf(field), at)) return false;
  if (dot) *dot = at;
  ObjectMethod(iInsertionSpot.Value(), kImageBoundsBoxOperation, Arguments(HostWord(&at), HostWord(box)));
  return true;
}

int32_t TextField_CaretDescent(RAMReference field) {
  if (!Exists(iInsertionSpot)) return 0;
  Box thickness{};
  Image_Thickness(iInsertionSpot, &thickness);
  int32_t ascent = 0, descent = 0;
  LineMetricsOf(field, &ascent, &descent);
  // How far the image reaches below the line when centred on it. An image reaching 12 below its
  // dot, on a line of ascent 10 and descent 4, gives 12 - 7 = 5; a shorter image gives a negative
  // number.
  return thickness.bottom - (ascent + descent) / 2;
}

RAMReference TextField_CheckOutSelectionPath(RAMReference field, bool shownOnly, RAMReference formatter,
                                             SelectionPathKind* kind, Dot* caretDot) {
  *kind = SelectionPathKind::kNone;
  if (!OwnsSelection(field)) return nilObject;
  std::optional<CheckedOutFormatter> own;
  RAMReference f = formatter;
  if (f.IsNil()) {
    // Held in the optional declared outside this block, so the formatter stays checked out until
    // the function returns.
    own.emplace(field, true);
    if (!*own) return nilObject;
    f = own->Formatter();
  }
  const std::optional<TextSelection> selection = StoredSelectionOf(field, shownOnly, f);
  if (!selection) return nilObject;
  const Box content = ContentBoxOf(field);
  // Read before the cache is emptied, and used only for a range: a caret's box is worked out anew
  // each time.
  const bool valid = GlobalFlags(kFlagTest, kSelectionPathCached);
  RAMReference cached = TakeCachedPath();
  if (IsRange(*selection)) {
    *kind = SelectionPathKind::kRange;
    if (valid && !cached.IsNil()) {
      // The cached path is relative to the content box: with content at 20, 30 a point at 5, 0
      // becomes 25, 30. The flag is cleared next, since the path is now out and no longer
      // relative.
      Path_OffsetPath(cached, content.left, content.top);
      GlobalFlags(kFlagClear, kSelectionPathCached);
      return cached;
    }
    if (cached.IsNil()) cached = NewKeptPath(Box{});
    // A stale path is still useful as storage for the formatter to fill. When it answers another
    // path instead, the storage is destroyed and the answer copied, because what it made may not
    // last beyond the moment.
    const RAMReference path = TextFormatter_TextSelectionToPath(f, &*selection, cached);
    if (path == cached) return cached;
    Object_Destroy(cached);
    return Object_CopyTransient(path);
  }
  Box box{};
  Dot dot{};
  if (!TextField_CaretPosition(field, f, *selection, &dot, &box)) {
    // The path hasn't been altered yet, so it can go back as it came, with the flag unchanged.
    iCachedSelectionPath = cached;  // kept for the next range
    return nilObject;
  }
  *kind = SelectionPathKind::kCaret;
  if (caretDot) *caretDot = dot;
  if (cached.IsNil()) return NewKeptPath(box);
  Path_SetBoxPath(cached, &box);
  return cached;
}

void TextField_CheckInSelectionPath(RAMReference field, RAMReference path) {
  if (path.IsNil()) return;
  const RAMReference old = TakeCachedPath();
  // Another path may have been checked in meanwhile; it is destroyed unless it is this same one,
  // which is about to be kept.
  if (!old.IsNil() && old != path) Object_Destroy(old);
  const Box content = ContentBoxOf(field);
  // Undoes the offset of the check-out, so the kept path stays good when the content box moves.
  // The flag is set last, once the path is relative and in the cache.
  Path_OffsetPath(path, -content.left, -content.top);
  iCachedSelectionPath = path;
  GlobalFlags(kFlagSet, kSelectionPathCached);
}

// The call that fills path_ also writes kind_ and caretDot_. Members are initialised in order of
// declaration, so those two have to be declared ahead of path_ if they have initialisers, or the
// results would be overwritten.
CheckedOutSelectionPath::CheckedOutSelectionPath(RAMReference field, bool shownOnly, RAMReference formatter)
    : field_(field), path_(TextField_CheckOutSelectionPath(field, shownOnly, formatter, &kind_, &caretDot_)) {
  // The body field's own highlight, for the field's drawing and bounds.
  if (kind_ == SelectionPathKind::kRange && Object_Implements(field, kBodyFieldClass))
    BodyField_LeaveOutLabel(field, path_);
}

CheckedOutSelectionPath::~CheckedOutSelectionPath() {
  // A failure while checking in must not escape a destructor running
  // during an unwind: the path is then simply dropped.
  try {
    TextField_CheckInSelectionPath(field_, path_);
  } catch (...) {
    if (Exists(path_)) Object_Destroy(path_);
  }
}

Box TextField_SelectionDirtyBox(RAMReference field, RAMReference formatter, const TextSelection& selection) {
  Box box{};
  if (IsRange(selection)) {
    TextFormatter_TextSelectionToBox(formatter, &selection, &box);
    return box;
  }
  // The answer can be ignored, because a caret with no place leaves the box empty.
  TextField_CaretPosition(field, formatter, selection, nullptr, &box);
  return box;
}

void TextField_CalcBoundsBox(RAMReference field, Box* box) {
  InheritedObjectMethod(kTextFieldClass, field.Value(), operation_CalcBoundsBox, Arguments(HostWord(box)));
  if (!OwnsSelection(field) || !Exists(iInsertionSpot)) return;
  // Only an insertion point needs the layout: a range lies inside the
  // content.
  const StoredSelection stored = ReadStoredSelection();
  // The stored record rules out most cases before a formatter is checked out. A selection of no
  // characters over several lines passes here and is caught by IsRange below.
  if ((stored.flags & (kSelectionSet | kSelectionShown)) == 0 || stored.selection.chars.length != 0) return;
  const CheckedOutFormatter formatter(field, true);
  if (!formatter) return;
  const std::optional<TextSelection> selection = StoredSelectionOf(field, true, formatter.Formatter());
  if (!selection || IsRange(*selection)) return;
  Box caret{};
  if (TextField_CaretPosition(field, formatter.Formatter(), *selection, nullptr, &caret)) UnionBox(*box, *box, caret);
}

void TextField_LayoutBox(RAMReference field, Box* box) {
  // Asked for by operation, so a subclass's own bounds are honoured; the bottom then moves by the
  // caret's descent, which may be negative.
  ObjectMethod(field.Value(), operation_BoundsBox, Arguments(HostWord(box)));
  box->bottom += TextField_CaretDescent(field);
}

void DrawCaretAt(const Dot& dot) {
  if (!Exists(iInsertionSpot)) return;
  Dot at = dot;
  ObjectMethod(iInsertionSpot.Value(), kDrawImageOperation, Arguments(HostWord(&at)));
}

RAMReference TextField_BoundsPath(RAMReference field) {
  const RAMReference path(uint32_t(InheritedObjectMethod(kTextFieldClass, field.Value(), operation_BoundsPath)));
  if (path.IsNil()) return path;
  // The path goes back to the cache when this local is destroyed, so it has to outlive the union
  // below. The union is made in place in the inherited path, which is what the caller gets.
  const CheckedOutSelectionPath selection(field, true, nilObject);
  if (selection.Kind() != SelectionPathKind::kNone && !selection.Path().IsNil())
    UnionPath(path, path, selection.Path());
  return path;
}

namespace {

using native_routine_table::A;
using native_routine_table::Out;
using native_routine_table::Ref;
using text_field_code_words::Routine;
using text_field_code_words::TextFieldCaretCode;

const Routine kRoutines[] = {
    {"TextField_CalcBoundsBox",
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       TextField_CalcBoundsBox(Ref(s), &Out<Box>(a.words[0]));
       return 0;
     }},
    {"TextField_LayoutBox",
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       TextField_LayoutBox(Ref(s), &Out<Box>(a.words[0]));
       return 0;
     }},
    {"TextField_BoundsPath",
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return TextField_BoundsPath(Ref(s)).Value(); }},
};

const ImageIndexical kIndexicals[] = {
    {"iInsertionSpot", &iInsertionSpot},
};

}  // namespace

// The indexical is registered along with the routines, since its name has to lead to the global
// that the caret code reads.
void InstallTextFieldCaretRoutines() {
  text_field_code_words::RegisterRoutines(kRoutines, &TextFieldCaretCode);
  RegisterImageIndexicals(kIndexicals);
}
