/*
 * Gives a book page its page numbers, its bookmark and its entry in the stack's table of contents.
 * The page's own fields pass through Field and SetField, which check the object first, while the
 * stack and its contents are looked up afresh on each call. Making a bookmark also enters the page
 * in the contents, and taking it off undoes that; the card flag kTempTOCEntry carries the link
 * between the two steps. The operation table wraps these functions for dispatch by number, and
 * EnterBookPageRoutines registers it along with the routine names and image references.
 */
#include "ViewSystem/Books/BookPage.h"

#include "SystemNumbers.h"

#include "BuildingBlocks/Graphics/GraphicsRoutines.h"
#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/ObjectFramework/CopyEngine.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/Loader.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "ViewSystem/Books/BookScene.h"
#include "ViewSystem/Books/BookStack.h"
#include "ViewSystem/Books/BooksAsking.h"
#include "ViewSystem/Books/BooksCodeWords.h"
#include "ViewSystem/Cards/Card.h"

#define TAVEL_GENERATED_HEADER "BookPage.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "BookPage.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

// The class number in the header is written by hand; a mismatch with the generated one stops the
// build here.
static_assert(kBookPageClass == BookPage_);

TAVEL_SYSTEM_GLOBAL constinit RAMReference iProtoBookmark;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iBookmarkAttachedImage;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iBookmarkTinyImage;

using namespace books_asking;

namespace {

// One past the last byte of the fields this class adds; an object whose fixed part is shorter
// counts as having none of them.
constexpr uint32_t kPageFieldsEnd = _BookPage_fixedOffset_ + _BookPage_leafSize_;

bool HasFields(RAMReference page) { return HasFieldsOf(page, kBookPageClass, kPageFieldsEnd); }

// Anything that is not a full book page reads as nil, so lookups can be chained without a class
// test at each step.
RAMReference Field(RAMReference page, uint32_t offset) {
  return HasFields(page) ? ReadReferenceField(page, offset) : nilObject;
}
// A write to anything but a full book page is dropped, and the caller is not told.
void SetField(RAMReference page, uint32_t offset, RAMReference value) {
  if (HasFields(page)) WriteReferenceField(page, offset, value);
}

// A stack that is not a book stack yields nil here, and both contents functions below then do
// nothing.
RAMReference ContentsOf(RAMReference page) { return BookStack_TableOfContents(Card_Stack(page)); }

// Positions count from 1, which leaves 0 free to mean absent. A missing list or object also gives
// 0, without a search.
uint32_t IndexIn(RAMReference list, RAMReference object) {
  return Exists(list) && Exists(object) ? Send(list, operation_SearchByDirectID, Arguments(object.Value())) : 0;
}

}  // namespace

uint32_t BookPage_Position(RAMReference page) { return IndexIn(Card_Stack(page), page); }

CardPages BookPage_PagesOfCard(uint32_t n) {
  // Without this test n - 1 would wrap round to a huge unsigned number.
  if (n == 0) return {false, 0, 0};
  // Position 1 carries only the right page 1; position 2 carries 2 and 3; position 3 carries 4 and
  // 5.
  return {n >= 2, 2 * (n - 1), 2 * (n - 1) + 1};
}

// For position 3 the answer is 3 on a one-page card, 5 when the page is marked as a right page
// entry, and 4 otherwise.
uint32_t BookPage_ContentsNumber(RAMReference page, uint32_t position) {
  if (Card_Flag(page, CardFlag::kOnePagePerCard)) return position;
  const CardPages pages = BookPage_PagesOfCard(position);
  return Card_Flag(page, CardFlag::kRightPageEntry) ? pages.right : pages.left;
}

RAMReference BookPage_Parent(RAMReference page) { return Field(page, _BookPage_parent_fixedOffset_); }
RAMReference BookPage_Bookmark(RAMReference page) { return Field(page, _BookPage_bookmark_fixedOffset_); }
RAMReference BookPage_IndexOfPages(RAMReference page) { return Field(page, _BookPage_indexOfPages_fixedOffset_); }

void BookPage_NewBookmark(RAMReference page) {
  if (!HasFields(page) || !Exists(iProtoBookmark)) return;
  // The copy is set up after it is made, so the prototype itself stays unchanged for the next
  // page.
  const RAMReference bookmark = Object_CopyNear(iProtoBookmark, page);
  if (!Exists(bookmark)) return;
  Send(bookmark, operation_SetDestination, Arguments(page.Value()));
  SetField(page, _BookPage_bookmark_fixedOffset_, bookmark);
  Send(bookmark, operation_CopyName, Arguments(page.Value()));
  // These three settings are the reverse of those in Bookmark_CopyNear, which gives a copy the
  // other picture, a label and no automatic copying.
  Send(bookmark, operation_SetImage, Arguments(iBookmarkAttachedImage.Value()));
  Send(bookmark, operation_SetAutoCopy, Arguments(1u));
  Send(bookmark, operation_SetShowLabel, Arguments(0u));
  BookPage_AddToTOC(page);
  const Box content = ContentBoxOf(page);
  const Dot spot{content.left + kBookmarkRight, content.top + kBookmarkDown};
  // The bookmark joins the page before it hops, since the spot was measured from that page's
  // content box.
  Send(bookmark, operation_SwitchContainer, Arguments(page.Value()));
  Send(bookmark, operation_Hop, Arguments(HostWord(&spot)));
}

void BookPage_RemoveBookmarks(RAMReference page) {
  const RAMReference bookmark = BookPage_Bookmark(page);
  // A page without a bookmark stops here, so its contents entry is left alone as well.
  if (!Exists(bookmark)) return;
  BookPage_RemoveFromTOC(page);
  // Unlinking comes before destruction so that no superview keeps a destroyed view. The page's own
  // field is cleared for the same reason.
  if (Viewable_Superview(bookmark).Value() != 0) Viewable_Unlink(bookmark);
  Object_Destroy(bookmark);
  SetField(page, _BookPage_bookmark_fixedOffset_, nilObject);
}

// Walks back through the stack until it meets a page the contents already list. If the page is at
// position 5 and the contents hold the pages at 1 and 3, position 4 is not found, position 3 is
// found at index 2, and the page goes in at index 3. A page at position 1, or in no stack, never
// enters the loop.
void BookPage_AddToTOC(RAMReference page) {
  const RAMReference stack = Card_Stack(page), contents = ContentsOf(page);
  // A page already listed is not flagged as temporary, so removing its bookmark later leaves the
  // entry standing.
  if (!Exists(contents) || IndexIn(contents, page) != 0) return;
  // After the nearest earlier page that is in the contents; with none,
  // the page stays out.
  for (uint32_t n = BookPage_Position(page); n > 1; --n) {
    const RAMReference earlier = Ask(stack, operation_At, Arguments(n - 1));
    const uint32_t at = IndexIn(contents, earlier);
    if (at == 0) continue;
    Send(contents, operation_AddAt, Arguments(at + 1, page.Value()));
    // Set only after an insertion made here; BookPage_RemoveFromTOC relies on it to tell such an
    // entry from a lasting one.
    Card_SetFlag(page, CardFlag::kTempTOCEntry, true);
    return;
  }
}

void BookPage_RemoveFromTOC(RAMReference page) {
  const RAMReference contents = ContentsOf(page);
  if (!Card_Flag(page, CardFlag::kTempTOCEntry) || IndexIn(contents, page) == 0) return;
  Send(contents, operation_Remove, Arguments(page.Value()));
  Card_SetFlag(page, CardFlag::kTempTOCEntry, false);
}

namespace {

using namespace graphics_routines;
using books_code_words::BookPageCode;

// The offset is a template argument, so each field gets a plain function without captures that can
// stand in the constant table.
template <uint32_t kOffset>
ArgumentWord Getter(ArgumentWord s, A, uint32_t) {
  return Field(Ref(s), kOffset).Value();
}
template <uint32_t kOffset>
ArgumentWord Setter(ArgumentWord s, A a, uint32_t) {
  SetField(Ref(s), kOffset, Ref(a.words[0]));
  return 0;
}

constexpr GraphicsRoutine kOperations[] = {
    {operation_DefaultScene.Value(), BookPageCode(0),
     [](ArgumentWord, A, uint32_t) -> ArgumentWord { return iBookScene.Value(); }},
    {operation_NewBookmark.Value(), BookPageCode(1),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       BookPage_NewBookmark(Ref(s));
       return 0;
     }},
    {operation_Bookmark.Value(), BookPageCode(2), Getter<_BookPage_bookmark_fixedOffset_>},
    {operation_SetBookmark.Value(), BookPageCode(3), Setter<_BookPage_bookmark_fixedOffset_>},
    {operation_RemoveBookmarks.Value(), BookPageCode(4),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       BookPage_RemoveBookmarks(Ref(s));
       return 0;
     }},
    {operation_Parent.Value(), BookPageCode(5), Getter<_BookPage_parent_fixedOffset_>},
    {operation_SetParent.Value(), BookPageCode(6), Setter<_BookPage_parent_fixedOffset_>},
    {operation_AddToTOC.Value(), BookPageCode(7),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       BookPage_AddToTOC(Ref(s));
       return 0;
     }},
    {operation_RemoveFromTOC.Value(), BookPageCode(8),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       BookPage_RemoveFromTOC(Ref(s));
       return 0;
     }},
    {operation_IndexOfPages.Value(), BookPageCode(9), Getter<_BookPage_indexOfPages_fixedOffset_>},
    {operation_SetIndexOfPages.Value(), BookPageCode(10), Setter<_BookPage_indexOfPages_fixedOffset_>},
    {operation_GoToVia.Value(), BookPageCode(11),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // In a book stack the caller's argument is replaced by the book, which may be nil; in other
       // stacks it is passed on as given.
       RAMReference via = Ref(a.words[0]);
       const RAMReference stack = Card_Stack(Ref(s));
       if (Is(stack, kBookStackClass)) {
         const RAMReference book = BookStack_Book(stack);
         const RAMReference holder = Ask(book, operation_EnclosingScene);
         // The scene that holds the book is entered first, unless it is already current, and only
         // then does the inherited routine show the page.
         if (Exists(holder) && !Same(holder, iCurrentScene)) Send(holder, operation_GoTo);
         via = book;
       }
       return InheritedFrom(kBookPageClass, Ref(s), operation_GoToVia, Arguments(via.Value()));
     }},
};

constexpr auto kMethods = MethodsOf(kOperations);

// Names and operations are paired by slot number, so a slot changed in one table must change in
// the other. Slots 0 to 19 are free for this class; slot 20 would be the first word of the
// bookmarks.
const native_routine_table::RoutineName kRoutineNames[] = {
    {"BookPage_DefaultScene", BookPageCode(0)},     {"BookPage_NewBookmark", BookPageCode(1)},
    {"BookPage_Bookmark", BookPageCode(2)},         {"BookPage_SetBookmark", BookPageCode(3)},
    {"BookPage_RemoveBookmarks", BookPageCode(4)},  {"BookPage_Parent", BookPageCode(5)},
    {"BookPage_SetParent", BookPageCode(6)},        {"BookPage_AddToTOC", BookPageCode(7)},
    {"BookPage_RemoveFromTOC", BookPageCode(8)},    {"BookPage_IndexOfPages", BookPageCode(9)},
    {"BookPage_SetIndexOfPages", BookPageCode(10)}, {"BookPage_GoToVia", BookPageCode(11)},
};

const ImageIndexical kIndexicals[] = {
    {"iProtoBookmark", &iProtoBookmark},
    {"iBookmarkAttachedImage", &iBookmarkAttachedImage},
    {"iBookmarkTinyImage", &iBookmarkTinyImage},
};

}  // namespace

std::span<const SystemMethod> BookPageOperations() { return kMethods; }

void EnterBookPageRoutines() {
  RegisterGraphicsRoutines(kOperations);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
  RegisterImageIndexicals(kIndexicals);
}
