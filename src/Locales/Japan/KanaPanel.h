// KanaPanel (class 2606, provisional): the Japanese keyboard's fixed kana
// grid. Its key-character tables are chosen by internal mode: 1 hiragana,
// 2 katakana, 3 small hiragana, 4 small katakana.
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Utilities/Geometry.h"

inline constexpr ClassNumber kKanaPanelClass{2606};

// The grid, in units of 1/256 pixel.
inline constexpr uint32_t kKanaRows = 5;
inline constexpr uint32_t kKanaKeysPerRow = 12;
inline constexpr int32_t kKanaTop = 0x2000;
inline constexpr int32_t kKanaRowPitch = 0x1000;
inline constexpr int32_t kKanaLeft = 0x800;
inline constexpr int32_t kKanaKeyPitch = 0x2300;
// The gap before the eleventh key.
inline constexpr int32_t kKanaGap = 0x400;
inline constexpr uint32_t kKanaKeyAfterGap = 10;
inline constexpr int32_t kKanaHighlightWidth = 0x2000;
inline constexpr int32_t kKanaHighlightHeight = 0xD00;

// The key under the point (relative to the panel's content), 0 for none;
// the key's highlight box is filled for every key, also one without a
// character.
uint16_t KanaPanel_HitTest(RAMReference panel, const Dot& point, Box* box, bool live);
uint32_t KanaPanel_InternalMode(RAMReference panel, bool live);

void InstallKanaPanelRoutines();
