// The code words of the cards' native routines, one range per class, so
// that no two routines of this module share a word.
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/NativeCode.h"

namespace cards_code_words {

constexpr CodeWord CardCode(uint32_t slot) { return SystemCode(21100 + slot); }
constexpr CodeWord FormCode(uint32_t slot) { return SystemCode(21200 + slot); }
constexpr CodeWord StackOfCardsCode(uint32_t slot) { return SystemCode(22900 + slot); }
constexpr CodeWord SortedStackCode(uint32_t slot) { return SystemCode(22940 + slot); }
constexpr CodeWord StackSceneCode(uint32_t slot) { return SystemCode(22960 + slot); }
constexpr CodeWord CardSceneCode(uint32_t slot) { return SystemCode(23000 + slot); }
constexpr CodeWord CardPlacesCode(uint32_t slot) { return SystemCode(23030 + slot); }
constexpr CodeWord MiniCardCode(uint32_t slot) { return SystemCode(23060 + slot); }
constexpr CodeWord FormButtonCode(uint32_t slot) { return SystemCode(23100 + slot); }
// Sending, deleting, emptying and replying: a second range each for the
// mini card, the stack scene, the stack and the card scene.
constexpr CodeWord MiniCardSendingCode(uint32_t slot) { return SystemCode(29000 + slot); }
constexpr CodeWord StackSceneSendingCode(uint32_t slot) { return SystemCode(29020 + slot); }
constexpr CodeWord StackOfCardsFilingCode(uint32_t slot) { return SystemCode(29040 + slot); }
constexpr CodeWord CardSceneMailCode(uint32_t slot) { return SystemCode(29060 + slot); }
// The modal scene and the modal card.
constexpr CodeWord ModalSceneCode(uint32_t slot) { return SystemCode(36600 + slot); }
constexpr CodeWord ModalCardCode(uint32_t slot) { return SystemCode(36640 + slot); }
// The holders of content lists and the index scene.
constexpr CodeWord ContentListCode(uint32_t slot) { return SystemCode(36660 + slot); }

}  // namespace cards_code_words
