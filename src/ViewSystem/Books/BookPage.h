// BookPage (class 459): a card of a book. A card at position n of its
// stack carries the pages 2(n - 1) and 2(n - 1) + 1, or, marked one page
// per card, the single page n. A page takes part in its book's contents:
// a bookmark adds it after the nearest earlier page there (a temporary
// entry), and taking the bookmark off removes only such an entry.
#pragma once

#include <cstdint>
#include <span>

#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

inline constexpr ClassNumber kBookPageClass{459};

// The bookmark prototype and two of its pictures: on its page and small in
// the contents (the one dragged off a page is the special buttons').
extern RAMReference iProtoBookmark;
extern RAMReference iBookmarkAttachedImage;
extern RAMReference iBookmarkTinyImage;

// A new bookmark stands this far right of and below the top left of the
// page's content box.
inline constexpr int32_t kBookmarkRight = 160 * 256, kBookmarkDown = 22 * 256;

// The page's position in its stack (from 1; 0 when it is in none).
uint32_t BookPage_Position(RAMReference page);
// The pages a card at position n (from 1) carries: the left page (only
// from the second card on) and the right one.
struct CardPages {
  bool hasLeft;
  uint32_t left, right;
};
CardPages BookPage_PagesOfCard(uint32_t n);
// The number the contents show for the page.
uint32_t BookPage_ContentsNumber(RAMReference page, uint32_t position);

RAMReference BookPage_Parent(RAMReference page);
RAMReference BookPage_Bookmark(RAMReference page);
RAMReference BookPage_IndexOfPages(RAMReference page);
void BookPage_NewBookmark(RAMReference page);
void BookPage_RemoveBookmarks(RAMReference page);
void BookPage_AddToTOC(RAMReference page);
void BookPage_RemoveFromTOC(RAMReference page);

std::span<const SystemMethod> BookPageOperations();
void EnterBookPageRoutines();
