// The code words of the books' native routines, one range per class, so
// that no two routines of this module share a word.
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/NativeCode.h"

// The tests' stand-ins take the words from 38400 on.
namespace books_code_words {

constexpr CodeWord BookCode(uint32_t slot) { return SystemCode(38200 + slot); }
constexpr CodeWord BookstandCode(uint32_t slot) { return SystemCode(38230 + slot); }
constexpr CodeWord BookStackCode(uint32_t slot) { return SystemCode(38240 + slot); }
constexpr CodeWord SortedBookStackCode(uint32_t slot) { return SystemCode(38250 + slot); }
constexpr CodeWord BookSceneCode(uint32_t slot) { return SystemCode(38270 + slot); }
constexpr CodeWord BookPageCode(uint32_t slot) { return SystemCode(38290 + slot); }
constexpr CodeWord BookmarkCode(uint32_t slot) { return SystemCode(38310 + slot); }
constexpr CodeWord BookListViewCode(uint32_t slot) { return SystemCode(38320 + slot); }
constexpr CodeWord PageTurnBoxCode(uint32_t slot) { return SystemCode(38330 + slot); }
constexpr CodeWord BookOfListsPageCode(uint32_t slot) { return SystemCode(38350 + slot); }
constexpr CodeWord BookOfRulesPageCode(uint32_t slot) { return SystemCode(38360 + slot); }
constexpr CodeWord BookOfRulesStackCode(uint32_t slot) { return SystemCode(38370 + slot); }

}  // namespace books_code_words
