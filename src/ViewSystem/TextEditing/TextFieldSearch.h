// A text field in the system-wide search: every place its text holds the
// text searched for becomes a TextSearchResult (750) for the searching
// window.
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"

inline constexpr ClassNumber kTextSearchResultClass{750};

// What a new search result is made with.
struct NewTextSearchResultParameters {
  uint32_t container;
  uint32_t textField;
  uint32_t rangeStart;
  uint32_t rangeLength;
  uint32_t formItemNumber;
};

// A search result's words, as made.
struct TextSearchHit {
  RAMReference container, textField;
  uint32_t rangeStart, rangeLength, formItemNumber;
};
TextSearchHit ReadTextSearchResult(RAMReference result);

// The card or scene the field lies in, else its window; nil for none.
RAMReference SearchContainerOf(RAMReference field);
// Adds to the list a result for every occurrence of the criteria in the
// text (the field's own for a field), from its start to its end, each made
// near the field; a form element's results name its place among the
// items of the form it lies in, not the field.
void TextField_CollectTextSearchResults(RAMReference field, RAMReference text, RAMReference criteria,
                                        RAMReference list);
// The searchable's search, then the field's own hits handed to the window.
void TextField_SearchForObject(RAMReference field, RAMReference criteria, RAMReference window);

// Enters the routines and the names the system image binds them by.
void InstallTextFieldSearchRoutines();
