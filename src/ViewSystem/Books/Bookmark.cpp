/*
 * Makes a bookmark behave differently on its page and once it is copied off. Copying turns the
 * result into a free-standing bookmark with its own picture and label, and a tap goes on to the
 * inherited handling only when there is a destination. The remaining routines give fixed answers.
 */
#include "ViewSystem/Books/Bookmark.h"

#include "SystemNumbers.h"

#include "BuildingBlocks/Graphics/GraphicsRoutines.h"
#include "Underpinnings/ObjectFramework/CopyEngine.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "ViewSystem/Books/BookPage.h"
#include "ViewSystem/Books/BooksAsking.h"
#include "ViewSystem/Books/BooksCodeWords.h"
#include "ViewSystem/Controls/SpecialButton.h"

#define TAVEL_GENERATED_HEADER "Bookmark.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "Bookmark.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

static_assert(kBookmarkClass == Bookmark_);

using namespace books_asking;

RAMReference Bookmark_CopyNear(RAMReference bookmark, RAMReference near) {
  // Without a neighbour to copy near, the bookmark itself serves as one.
  const RAMReference copy = Object_CopyNear(bookmark, Exists(near) ? near : bookmark);
  // A failed copy is handed back as it is, before any message is sent to it.
  if (!Exists(copy)) return copy;
  Send(copy, operation_SetImage, Arguments(iBookmarkImage.Value()));
  Send(copy, operation_SetShowLabel, Arguments(1u));
  // Switched off so that the copy does not in turn behave like the bookmark on a page, where
  // BookPage_NewBookmark switches it on.
  Send(copy, operation_SetAutoCopy, Arguments(0u));
  return copy;
}

namespace {

using namespace graphics_routines;
using books_code_words::BookmarkCode;

constexpr GraphicsRoutine kOperations[] = {
    {operation_DrawAutoCopy.Value(), BookmarkCode(0), [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 0; }},
    {operation_CopyNearWithFunction.Value(), BookmarkCode(1),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return Bookmark_CopyNear(Ref(s), Ref(a.words[0])).Value(); }},
    {operation_Tap.Value(), BookmarkCode(2),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // A bookmark with no destination swallows the tap and answers 0.
       if (!Exists(Ask(Ref(s), operation_Destination))) return 0;
       return InheritedFrom(kBookmarkClass, Ref(s), operation_Tap, a);
     }},
    {operation_AutoMove.Value(), BookmarkCode(3), [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 1; }},
};

constexpr auto kMethods = MethodsOf(kOperations);

// Slots 0 to 9 are this class's range; slot 10 would run into the book list views.
const native_routine_table::RoutineName kRoutineNames[] = {
    {"Bookmark_DrawAutoCopy", BookmarkCode(0)},
    {"Bookmark_CopyNearWithFunction", BookmarkCode(1)},
    {"Bookmark_Tap", BookmarkCode(2)},
    {"Bookmark_AutoMove", BookmarkCode(3)},
};

}  // namespace

std::span<const SystemMethod> BookmarkOperations() { return kMethods; }

void EnterBookmarkRoutines() {
  RegisterGraphicsRoutines(kOperations);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
}
