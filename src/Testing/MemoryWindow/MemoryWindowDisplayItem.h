// MemoryWindowDisplayItem: one labelled figure of the memory window. Fields,
// in order: displayText (the label) and lastUpdate (the cache's change time
// the item last showed). MemoryKByteWindowDisplayItem adds
// formatUsingKBytes: values above 1000 are then shown in kilobytes.
//
// The item draws its label and its value (or the text iNotAvailable when no
// heap can be shown) on one line, 2 pixels inside its content box. While it
// idles on screen it asks the window whether its figures are behind, at
// least every 2000 ms, and redraws when they are.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

#define TAVEL_GENERATED_HEADER "MemoryWindowDisplayItem.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kMemoryWindowDisplayItemClass = MemoryWindowDisplayItem_;
inline constexpr ClassNumber kMemoryKByteWindowDisplayItemClass = MemoryKByteWindowDisplayItem_;
// The item's text lies this far (2 pixels) inside its content box.
inline constexpr int32_t kDisplayItemInset = 512;
// The longest wait between two of an item's idle passes.
inline constexpr uint32_t kDisplayItemIdleMilliseconds = 2000;
// Values up to this are plain numerals even in kilobyte mode.
inline constexpr uint32_t kKByteThreshold = 1000;

// The heap the memory window shows (0: none).
uint32_t MemoryWindowDisplayItem_HeapToDisplay(RAMReference self);
// The plain numeral, or for a kilobyte item in kilobytes above 1000.
std::u16string MemoryWindowDisplayItem_NumeralText(RAMReference self, uint32_t value);
// What the item shows: its label and then its value or the not-available
// text.
std::u16string MemoryWindowDisplayItem_ShownText(RAMReference self);
void MemoryWindowDisplayItem_ForceUpdateIfNeeded(RAMReference self);
void MemoryWindowDisplayItem_Draw(RAMReference self);
uint32_t MemoryWindowDisplayItem_Idle(RAMReference self);

bool MemoryKByteWindowDisplayItem_FormatUsingKBytes(RAMReference self);
void MemoryKByteWindowDisplayItem_SetFormatUsingKBytes(RAMReference self, bool flag);

std::span<const SystemMethod> MemoryWindowDisplayItemOperations();
std::span<const SystemMethod> MemoryKByteWindowDisplayItemOperations();
void InstallMemoryWindowDisplayItemRoutines();
