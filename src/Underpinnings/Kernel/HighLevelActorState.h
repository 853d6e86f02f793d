// The high-level actor state: the per-actor copies of six kernel-wide
// globals, saved when the kernel switches away from an actor and put back
// when it runs again; try frames save and restore the same record. Seven
// words in simulated memory:
//   +0  currentCluster          gCurrentCluster
//   +4  currentDestroySet       firstDestroySet
//   +8  currentCollectionIndex  firstCollectionIndex
//   +12 currentCanvas           gCurrentCanvas
//   +16 currentClip             gCurrentClip
//   +20 dontDrawLevel           dontDrawLevel
//   +24 dispatcherTimingBuffer  neither saved nor restored
#pragma once

#include <array>
#include <cstdint>

#include "Platform/Board/Address.h"

inline constexpr uint32_t kHighLevelActorStateSize = 28;
inline constexpr uint32_t kSavedHighLevelWords = 6;

// The six saved words, in record order, held outside simulated memory (an
// exception carries them while it unwinds past the frame that kept them).
using HighLevelActorWords = std::array<uint32_t, kSavedHighLevelWords>;

HighLevelActorWords CurrentHighLevelActorWords();
void SetHighLevelActorWords(const HighLevelActorWords& words);
HighLevelActorWords ReadHighLevelActorState(Address state);

void SaveHighLevelActorState(Address state);
void LoadHighLevelActorState(Address state);
