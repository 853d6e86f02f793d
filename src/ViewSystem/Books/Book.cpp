/*
 * Moves books between shelf, bookstand and destination, and draws them to suit the place they are
 * in. A book on a shelf, or dragged over one, has a border and an upright title; elsewhere it is a
 * picture with the title along its spine, and the box and drawing operations all turn on that one
 * test, Book_ShouldDrawBorder. Book_GoTo records the offset from the shelf that Book_PutAway later
 * uses to return the book. The operations in kOperations unpack argument words, call these
 * functions and often pass on to the inherited method.
 */
#include "ViewSystem/Books/Book.h"

#include <vector>

#include "SystemNumbers.h"

#include "BuildingBlocks/Graphics/GraphicsRoutines.h"
#include "Platform/Board/SystemGlobals.h"
#include "Input/TouchInput.h"
#include "Runtime/System/SystemLocale.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/Loader.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "ViewSystem/Books/BookStack.h"
#include "ViewSystem/Books/Bookstand.h"
#include "ViewSystem/Books/BooksAsking.h"
#include "ViewSystem/Books/BooksCodeWords.h"
#include "ViewSystem/ViewFramework/Dragging.h"
#include "ViewSystem/Windows/TitledWindow.h"

#define TAVEL_GENERATED_HEADER "Book.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "Book.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

static_assert(kBookClass == Book_);

// These are shared by address: EnterBookRoutines registers each under its name. constinit gives
// them their first value before any code runs, so start-up order cannot matter.
TAVEL_SYSTEM_GLOBAL constinit RAMReference iLibraryScene;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iLibraryBookstand;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iLibraryShelf;

using namespace books_asking;

namespace {

constexpr uint32_t kBookFieldsEnd = _Book_fixedOffset_ + _Book_leafSize_;
// No more books than this are gathered from one place.
constexpr uint32_t kMostBooksInPlace = 4096;

bool HasFields(RAMReference book) { return HasFieldsOf(book, kBookClass, kBookFieldsEnd); }

// Without a system locale the answer is false, which leaves titles in the plain kTitleAlongSpine
// direction.
bool SpinesBottomToTop() {
  return Exists(iSystemLocale) && Answers(iSystemLocale, kBookSpinesBottomToTopOperation);
}

// The last shelf among the views of the current scene's books.
RAMReference LastShelf() {
  const RAMReference place = BooksPlace(iCurrentScene);
  if (!Exists(place)) return nilObject;
  RAMReference last;
  const uint32_t n = Viewable_Count(place);
  // Views count from 1. Each shelf found replaces the one before, so the highest index wins; views
  // beyond the cap are not looked at, and a place without shelves gives nil.
  for (uint32_t i = 1; i <= n && i <= kMostBooksInPlace; ++i)
    if (const RAMReference v = Viewable_At(place, i); Is(v, kShelfClass)) last = v;
  return last;
}

}  // namespace

RAMReference Book_Shelf(RAMReference book) {
  return HasFields(book) ? ReadReferenceField(book, _Book_shelf_fixedOffset_) : nilObject;
}
void Book_SetShelf(RAMReference book, RAMReference shelf) {
  if (HasFields(book)) WriteReferenceField(book, _Book_shelf_fixedOffset_, shelf);
}
// The offset runs from the shelf's origin to the book's. The words are stored unsigned and cast
// back, so negative offsets survive: -10 is kept as 0xFFFFFFF6 and read as -10. An object without
// the fields gives a zero offset.
Dot Book_ShelfOffset(RAMReference book) {
  if (!HasFields(book)) return {};
  return {int32_t(ReadWordField(book, _Book_shelfOffset_h_fixedOffset_)),
          int32_t(ReadWordField(book, _Book_shelfOffset_v_fixedOffset_))};
}
RAMReference Book_TitleImage(RAMReference book) {
  return HasFields(book) ? ReadReferenceField(book, _Book_titleImage_fixedOffset_) : nilObject;
}

// A book directly on a shelf has its border. Otherwise only a book lying directly on the screen
// can have one, and then it depends on what is under its origin; in every other container the
// answer is false. Since the answer can change while a book is dragged, it is worked out on each
// call and not stored.
bool Book_ShouldDrawBorder(RAMReference book) {
  const RAMReference superview = Viewable_Superview(book);
  if (Is(superview, kShelfClass)) return true;
  if (!Exists(superview) || !Same(superview, iScreen)) return false;
  // Dragged: over a shelf, or over something standing on one.
  Dot probe = Origin(book);
  int32_t part = 0;
  const RAMReference under =
      RAMReference(uint32_t(Intrinsic(intrinsic_HitTest, HostWord(&probe), Arguments(book.Value(), HostWord(&part)))));
  return Is(under, kShelfClass) || (Exists(under) && Is(Viewable_Superview(under), kShelfClass));
}

// The title is upright exactly when the border is drawn, so the two cannot disagree. The locale
// matters only for the spine.
uint32_t Book_TitleCode(RAMReference book) {
  if (Book_ShouldDrawBorder(book)) return kTitleUpright;
  return SpinesBottomToTop() ? kTitleAlongSpineBottomToTop : kTitleAlongSpine;
}

void Book_GoTo(RAMReference book) {
  // The destination is checked before anything moves: without one the user hears a honk and the
  // book stays where it is, with its recorded offset unchanged.
  const RAMReference destination = Ask(book, operation_Destination);
  if (!Exists(destination)) {
    Honk();
    return;
  }
  if (OnShelf(book) && HasFields(book)) {
    // The offset must be taken while the shelf is still the superview, because the positioning
    // call below may move the book to another container. A book at (130, 80) on a shelf at (100,
    // 50) records (30, 30).
    const Dot at = Origin(book), shelf = Origin(Viewable_Superview(book));
    WriteWordField(book, _Book_shelfOffset_h_fixedOffset_, uint32_t(at.h - shelf.h));
    WriteWordField(book, _Book_shelfOffset_v_fixedOffset_, uint32_t(at.v - shelf.v));
    Book_PositionBookIfInLibrary(book, true);
  }
  const RAMReference stack = Ask(destination, operation_Stack);
  // The stack learns of its book before the zoom begins. Destinations whose stack is of another
  // class are simply zoomed to.
  if (Is(stack, kBookStackClass)) BookStack_SetBook(stack, book);
  Send(book, operation_ZoomToDestination);
}

void Book_Tap(RAMReference book, RAMReference touch) {
  PlaySound(iTouchSound);
  // The option key puts a book away only when it is off the shelf; on a shelf, an option tap goes
  // to the destination like a plain one.
  if (OptionKey(touch, operation_LatestOptionKey) && !OnShelf(book))
    Book_PutAway(book);
  else
    Book_GoTo(book);
}

// Does nothing unless the library is the current scene, the book lies within it and a bookstand
// exists, so callers need not check where they are.
void Book_PositionBookIfInLibrary(RAMReference book, bool animate) {
  if (!Exists(book) || !Exists(iLibraryScene) || !Same(iCurrentScene, iLibraryScene)) return;
  if (!Viewable_IsSubviewOf(book, iLibraryScene) || !Exists(iLibraryBookstand)) return;
  const Dot target = Bookstand_NextBookPosition(iLibraryBookstand, book);
  const RAMReference place = Viewable_Superview(iLibraryBookstand);
  // The book must share the bookstand's superview before it hops. The switch is skipped when it is
  // already there.
  if (Exists(place) && !Same(Viewable_Superview(book), place)) Send(book, operation_SwitchContainer, Arguments(place.Value()));
  const Dot pull{0, animate ? kBookHopPull : 0};
  // Without animation the hop still takes place, but with no pull and a sixteenth of the delay:
  // 160 becomes 10.
  const uint32_t delay = animate ? HopDelay() : HopDelay() / 16;
  Send(book, operation_HopFancy, Arguments(HostWord(&target), HostWord(&pull), delay, 0u));
}

// Shifts the books that stand above the given one in its column by kBookStackedStep, leaving the
// book itself and those below it alone. It is called before the book leaves, while its place still
// tells which column is meant.
void Book_RepositionBooks(RAMReference book) {
  if (!Exists(book)) return;
  const Box content = ContentBoxOf(book);
  // A book belongs to the column when its origin lies within the content box widened by
  // kBookColumnReach on both sides, both ends included.
  const int32_t low = content.left - kBookColumnReach, high = content.right + kBookColumnReach;
  const RAMReference place = BooksPlace(iCurrentScene);
  if (!Exists(place)) return;
  // The books of the column, top first; ties keep their order.
  struct Placed {
    RAMReference book;
    int32_t v;
  };
  // The column is gathered completely before any origin is changed, so the moves below cannot
  // affect which books are found or their order.
  std::vector<Placed> column;
  const uint32_t n = Viewable_Count(place);
  for (uint32_t i = 1; i <= n && i <= kMostBooksInPlace; ++i) {
    const RAMReference v = Viewable_At(place, i);
    if (!Is(v, kBookClass)) continue;
    const Dot at = Origin(v);
    if (at.h < low || at.h > high) continue;
    auto before = column.begin();
    while (before != column.end() && before->v <= at.v) ++before;
    column.insert(before, {v, at.v});
  }
  // With books at 10, 30 and 50 and the given one at 50, those at 10 and 30 are shifted and the
  // loop then stops. Among books of equal height, only those listed before the given one move.
  for (const Placed& p : column) {
    if (Same(p.book, book)) break;
    Dot at = Origin(p.book);
    at.v += kBookStackedStep;
    SetOrigin(p.book, at);
  }
}

void Book_PutAway(RAMReference book) {
  if (OnShelf(book)) return;
  // The shelf is the last one in the current scene, not the one recorded in the book's shelf
  // field. If the scene has none, the book stays put.
  const RAMReference shelf = LastShelf();
  if (!Exists(shelf)) return;
  // This comes before the hop because the column is measured from the book's present content box.
  Book_RepositionBooks(book);
  const Dot base = Origin(shelf), offset = Book_ShelfOffset(book);
  // Undoes the subtraction made in Book_GoTo: a shelf at (100, 50) and an offset of (30, 30) give
  // (130, 80). If the shelf has moved since, the book follows it.
  const Dot target{base.h + offset.h, base.v + offset.v};
  Send(book, operation_Hop, Arguments(HostWord(&target)));
  PlaySound(iChangedContainer);
  Send(book, operation_SwitchContainer, Arguments(shelf.Value()));
  // The origin is set once more after the change of container, so the book ends exactly at the
  // target. The shelf is told last, when the book is in its final place.
  SetOrigin(book, target);
  Send(shelf, operation_MovedContents, Arguments(book.Value()));
}

namespace {

using namespace graphics_routines;
using books_code_words::BookCode;

bool WithBorder(ArgumentWord s) { return Book_ShouldDrawBorder(Ref(s)); }

// Passes the same operation and arguments on to the behaviour that Book overrides.
ArgumentWord Inherited(ArgumentWord s, OperationNumber operation, A a) {
  return InheritedFrom(kBookClass, Ref(s), operation, a);
}

// With a border the title is anchored at the book's origin; without one it is centred on the
// picture. A book with neither border nor picture keeps the origin as its anchor.
void DrawBook(RAMReference book) {
  Dot anchor = Origin(book);
  if (Book_ShouldDrawBorder(book)) {
    Send(book, operation_DrawBackground);
  } else {
    const RAMReference picture = ReadReferenceField(book, _Book_bookPicture_fixedOffset_);
    if (Exists(picture)) {
      Dot at = anchor;
      Send(picture, operation_DrawImage, Arguments(HostWord(&at)));
      Box inner = BoxOf(picture, operation_ImageContentBox);
      // The image's box is relative to the image, so its middle is added to the origin: a book at
      // (100, 200) with a box from (0, 0) to (40, 60) puts the title at (120, 230).
      anchor = {anchor.h + (inner.left + inner.right) / 2, anchor.v + (inner.top + inner.bottom) / 2};
    }
  }
  const RAMReference title = Book_TitleImage(book);
  if (!Exists(title)) return;
  Send(title, operation_DrawImageRotatedColored,
       Arguments(HostWord(&anchor), Book_TitleCode(book), 0u, ReadWordField(book, _Book_titleColor_fixedOffset_),
                 ReadWordField(book, _Book_titleSecondColor_fixedOffset_)));
}

void SetTitleImage(RAMReference book, RAMReference image) {
  const RAMReference old = Book_TitleImage(book);
  // Setting the same image again, or none where there was none, returns early. This also matters
  // for ownership: going on with the same image would destroy it before it could be copied.
  if (Same(old, image) || (!Exists(old) && !Exists(image))) return;
  // The book is hidden while its image and size change, and shown again once both agree.
  Send(book, operation_Hide);
  if (Exists(old)) Object_Destroy(old);
  // The book owns its title image: it keeps a copy made near itself, so the caller's image stays
  // with the caller and the old copy can be destroyed above.
  const RAMReference copy =
      Exists(image) ? Ref(Intrinsic(intrinsic_CopySharedNear, image.Value(), Arguments(book.Value()))) : nilObject;
  WriteReferenceField(book, _Book_titleImage_fixedOffset_, copy);
  Send(book, operation_AdjustSize);
  Send(book, operation_Show);
}

constexpr GraphicsRoutine kOperations[] = {
    {operation_ChangedContainers.Value(), BookCode(0),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // A new container can switch the border on or off and with it the book's boxes, so the
       // bounds are renewed before the inherited handling.
       Send(Ref(s), operation_BoundsChanged);
       return Inherited(s, operation_ChangedContainers, a);
     }},
    {operation_GoTo.Value(), BookCode(1),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       Book_GoTo(Ref(s));
       return 0;
     }},
    {operation_DragTrack.Value(), BookCode(2),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The rest of the column is shifted and redrawn before the inherited tracking starts. A
       // book dropped off a shelf is then sent to the bookstand, if this is the library; one
       // dropped on a shelf stays where it was put.
       Book_RepositionBooks(Ref(s));
       IntrinsicIfEntered(intrinsic_RedrawNow);
       const RAMReference dropped = Ref(Inherited(s, operation_DragTrack, a));
       if (Exists(dropped) && !OnShelf(dropped)) Book_PositionBookIfInLibrary(dropped, false);
       return dropped.Value();
     }},
    {operation_Pressed.Value(), BookCode(3),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       constexpr ClassNumber kBookPageClass{459};
       if (Is(Ask(Ref(s), operation_EnclosingCard), kBookPageClass)) Send(Ref(s), operation_HopToToteBag);
       return Inherited(s, operation_Pressed, a);
     }},
    {operation_Shelf.Value(), BookCode(4),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Book_Shelf(Ref(s)).Value(); }},
    {operation_SetShelf.Value(), BookCode(5),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Book_SetShelf(Ref(s), Ref(a.words[0]));
       return 0;
     }},
    {operation_DefaultReceiverForSelf.Value(), BookCode(6),
     [](ArgumentWord, A, uint32_t) -> ArgumentWord { return iLibraryShelf.Value(); }},
    {operation_Draw.Value(), BookCode(8),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       DrawBook(Ref(s));
       return 0;
     }},
    {operation_CalcOpaqueBox.Value(), BookCode(9),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // Without a border the book claims no opaque area, and the empty box says so.
       if (WithBorder(s)) return Inherited(s, operation_CalcOpaqueBox, a);
       *P<Box>(a.words[0]) = Box{};
       return 0;
     }},
    {operation_CalcBorderBox.Value(), BookCode(10),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       if (WithBorder(s)) return Inherited(s, operation_CalcBorderBox, a);
       *P<Box>(a.words[0]) = ContentBoxOf(Ref(s));
       return 0;
     }},
    {operation_Image.Value(), BookCode(11),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Book_TitleImage(Ref(s)).Value(); }},
    {operation_SetImage.Value(), BookCode(12),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // SetTitleImage writes the field without a check of its own, so the check is made here.
       if (HasFields(Ref(s))) SetTitleImage(Ref(s), Ref(a.words[0]));
       return 0;
     }},
    {operation_Tap.Value(), BookCode(13),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Book_Tap(Ref(s), Ref(a.words[0]));
       return 0;
     }},
    {operation_CanStretch.Value(), BookCode(14),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return WithBorder(s) ? Inherited(s, operation_CanStretch, a) : 0;
     }},
    {operation_AutoMove.Value(), BookCode(15), [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 1; }},
    {operation_SetPartColor.Value(), BookCode(16),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // Only part 1 without the option key recolours the title, and only its first colour; every
       // other case goes to the inherited method.
       if (W(a.words[1]) == 1 && !OptionKey() && HasFields(Ref(s))) {
         WriteWordField(Ref(s), _Book_titleColor_fixedOffset_, W(a.words[0]));
         Send(Ref(s), operation_DirtyContent);
         return 0;
       }
       return Inherited(s, operation_SetPartColor, a);
     }},
    {operation_CalcContentBox.Value(), BookCode(17),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       if (WithBorder(s)) return Inherited(s, operation_CalcContentBox, a);
       Dot at = DotOf(Ref(s), operation_CalcOrigin);
       // Starts as an empty box at the origin, which is the answer when the book has no picture.
       Box box{at.h, at.v, at.h, at.v};
       const RAMReference picture = ReadReferenceField(Ref(s), _Book_bookPicture_fixedOffset_);
       if (Exists(picture)) Send(picture, operation_ImageBoundsBox, Arguments(HostWord(&at), HostWord(&box)));
       *P<Box>(a.words[0]) = box;
       return 0;
     }},
    {operation_PutAway.Value(), BookCode(19),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       Book_PutAway(Ref(s));
       return 0;
     }},
    {operation_Finalize.Value(), BookCode(20),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       const RAMReference list = Ask(Book_Shelf(Ref(s)), operation_List);
       // The book leaves its shelf's list before the inherited finalizing, since the list would
       // otherwise keep a reference to a dead object. The search avoids removing a book that is
       // not listed.
       if (Exists(list) && Send(list, operation_Search, Arguments(s)) != 0) Send(list, operation_Remove, Arguments(s));
       return Inherited(s, operation_Finalize, a);
     }},
    {operation_CanGoTo.Value(), BookCode(21),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Exists(Ask(Ref(s), operation_Destination)) ? 1 : 0; }},
    {intrinsic_PositionBookIfInLibrary.Value(), BookCode(22),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // Only the low byte of the argument word counts as the flag.
       Book_PositionBookIfInLibrary(Ref(s), (a.words[0] & 0xFF) != 0);
       return 0;
     }},
    {intrinsic_RepositionBooks.Value(), BookCode(23),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       Book_RepositionBooks(Ref(s));
       return 0;
     }},
};

// The operations, without the two intrinsics that close the table.
constexpr auto kAll = MethodsOf(kOperations);
// Because the count just drops the last two rows, a new operation must go above the two
// intrinsics. Of the 22 rows, 20 are handed out as methods.
constexpr size_t kOperationCount = std::size(kOperations) - 2;

// Indices 7 and 18 are absent here just as in kOperations; the two tables must stay in step.
const native_routine_table::RoutineName kRoutineNames[] = {
    {"Book_ChangedContainers", BookCode(0)},  {"Book_GoTo", BookCode(1)},
    {"Book_DragTrack", BookCode(2)},          {"Book_Pressed", BookCode(3)},
    {"Book_Shelf", BookCode(4)},              {"Book_SetShelf", BookCode(5)},
    {"Book_DefaultReceiverForSelf", BookCode(6)},
    {"Book_Draw", BookCode(8)},               {"Book_CalcOpaqueBox", BookCode(9)},
    {"Book_CalcBorderBox", BookCode(10)},     {"Book_Image", BookCode(11)},
    {"Book_SetImage", BookCode(12)},          {"Book_Tap", BookCode(13)},
    {"Book_CanStretch", BookCode(14)},        {"Book_AutoMove", BookCode(15)},
    {"Book_SetPartColor", BookCode(16)},      {"Book_CalcContentBox", BookCode(17)},
    {"Book_PutAway", BookCode(19)},
    {"Book_Finalize", BookCode(20)},          {"Book_CanGoTo", BookCode(21)},
    {"Book_PositionBookIfInLibrary", BookCode(22)}, {"Book_RepositionBooks", BookCode(23)},
};

const ImageIndexical kIndexicals[] = {
    {"iLibraryScene", &iLibraryScene},
    {"iLibraryBookstand", &iLibraryBookstand},
    {"iLibraryShelf", &iLibraryShelf},
};

}  // namespace

std::span<const SystemMethod> BookOperations() { return std::span(kAll).first(kOperationCount); }

// Registers all the rows, the two intrinsics included, although BookOperations leaves those out.
void EnterBookRoutines() {
  RegisterGraphicsRoutines(kOperations);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
  RegisterImageIndexicals(kIndexicals);
}
