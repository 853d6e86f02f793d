// Book (class 152): a book on a shelf or in the library that leads to a
// stack of pages. Opened from a shelf it records where it stood, so that
// putting it away returns it there; in the library it goes onto the
// bookstand's grid; the books stacked above one taken out close the gap.
#pragma once

#include <span>

#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"
#include "Utilities/Geometry.h"

inline constexpr ClassNumber kBookClass{152};

// The library: its scene, the bookstand its loose books lie on, and the
// shelf books are filed to.
extern RAMReference iLibraryScene;
extern RAMReference iLibraryBookstand;
extern RAMReference iLibraryShelf;

// Below a taken book, a column of books moves down by this much; books
// whose origins lie farther than the reach to either side of the taken
// book stay.
inline constexpr int32_t kBookStackedStep = 28 * 256;
inline constexpr int32_t kBookColumnReach = 32 * 256;
// The pull of an animated hop into the library, per step.
inline constexpr int32_t kBookHopPull = 1638;

// The drawing codes of the title: with a border, upright; without, along
// the spine, one way or the other by the locale.
inline constexpr uint32_t kTitleUpright = 0, kTitleAlongSpine = 7, kTitleAlongSpineBottomToTop = 4;

RAMReference Book_Shelf(RAMReference book);
void Book_SetShelf(RAMReference book, RAMReference shelf);
Dot Book_ShelfOffset(RAMReference book);
RAMReference Book_TitleImage(RAMReference book);

bool Book_ShouldDrawBorder(RAMReference book);
// The code the title is drawn with: upright with a border, else along the spine.
uint32_t Book_TitleCode(RAMReference book);
void Book_GoTo(RAMReference book);
void Book_Tap(RAMReference book, RAMReference touch);
void Book_PutAway(RAMReference book);
void Book_PositionBookIfInLibrary(RAMReference book, bool animate);
void Book_RepositionBooks(RAMReference book);

std::span<const SystemMethod> BookOperations();
void EnterBookRoutines();
