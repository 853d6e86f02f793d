/*
 * Enters the routines of each book class in one call, so startup code needs to know only this
 * function.
 */
#include "ViewSystem/Books/BooksRoutines.h"

#include "ViewSystem/Books/Book.h"
#include "ViewSystem/Books/BookListView.h"
#include "ViewSystem/Books/BookOfListsPage.h"
#include "ViewSystem/Books/BookOfRulesPage.h"
#include "ViewSystem/Books/BookOfRulesStack.h"
#include "ViewSystem/Books/BookPage.h"
#include "ViewSystem/Books/BookScene.h"
#include "ViewSystem/Books/BookStack.h"
#include "ViewSystem/Books/Bookmark.h"
#include "ViewSystem/Books/Bookstand.h"
#include "ViewSystem/Books/PageTurnBox.h"
#include "ViewSystem/Books/SortedBookStack.h"

// The ranges in BooksCodeWords.h keep the classes' code words apart; a new class needs its own
// range there and a call here.
void EnterBooksRoutines() {
  EnterBookRoutines();
  EnterBookstandRoutines();
  EnterBookStackRoutines();
  EnterSortedBookStackRoutines();
  EnterBookSceneRoutines();
  EnterBookPageRoutines();
  EnterBookmarkRoutines();
  EnterBookListViewRoutines();
  EnterPageTurnBoxRoutines();
  EnterBookOfListsPageRoutines();
  EnterBookOfRulesPageRoutines();
  EnterBookOfRulesStackRoutines();
}
