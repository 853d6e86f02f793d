// CanBeSearched (746, a mixin without fields): an object whose views the
// system-wide search walks, such as a card, a scene or a book. Searching its
// subviews hands each searchable one to the searching window as a candidate
// of its own, without looking inside it, and adds every other subview that
// matches the criteria to the window's results, looking inside it as well
// (depth first).
#pragma once

#include <cstdint>
#include <span>

#include "Runtime/System/SystemServices.h"
#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

inline constexpr ClassNumber kCanBeSearchedClass{746};

inline constexpr OperationNumber kSearchForObjectOperation{0x1007};  // (criteria, window)
inline constexpr IntrinsicNumber kSearchSubviewsIntrinsic{0x4dd};    // (viewable, criteria, window); provisional
// What the walk asks of views and of the searching window.
using system_services::kShallowEachSubviewOperation;
inline constexpr OperationNumber kMatchTextOrImageOperation{0xc2e};  // (criteria) -> bool
inline constexpr OperationNumber kAddSearchCandidateOperation{0x1f75};  // (object); provisional
inline constexpr OperationNumber kAddSearchResultOperation{0x1f76};     // (object); provisional

// The record the walk hands to each subview's visit.
struct SearchSubviewParameters {
  RAMReference searchingWindow;
  RAMReference searchCriteria;
};

void SearchSubviews(RAMReference viewable, RAMReference criteria, RAMReference window);

std::span<const SystemMethod> CanBeSearchedOperations();
void InstallCanBeSearchedRoutines();
struct SearchingIntrinsic {
  uint32_t number;
  CodeWord code;
};
std::span<const SearchingIntrinsic> CanBeSearchedIntrinsics();
