// RomajiPanel (class 2608, provisional): Japanese typed in roman letters.
// Each key is looked up with the unfixed letters before it in the panel's
// three tables (three letters first, then two, then one); a match puts its
// kana in place of the letters it used up, letters that match nothing wait
// unfixed at the end of the buffer. In katakana mode (shift or option)
// the kana are katakana.
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"

inline constexpr ClassNumber kRomajiPanelClass{2608};

// A table search's answer: letters used up besides the key, characters
// made, and whether the key stays unfixed.
struct ComposeResult {
  uint32_t consume = 0;
  uint32_t produce = 0;
  uint32_t remain = 0;
  uint16_t output[2] = {0, 0};
};

// The searches, one for each table of the panel; katakana converts what
// they make.
bool RomajiPanel_FindCompose1(RAMReference panel, uint16_t key, bool katakana, ComposeResult* result);
bool RomajiPanel_FindCompose2(RAMReference panel, uint16_t key, uint16_t last, bool katakana, ComposeResult* result);
bool RomajiPanel_FindCompose3(RAMReference panel, uint16_t key, uint16_t last, uint16_t secondLast, bool katakana,
                              ComposeResult* result);

uint32_t RomajiPanel_UnfixedLength(RAMReference panel);

void InstallRomajiPanelRoutines();
