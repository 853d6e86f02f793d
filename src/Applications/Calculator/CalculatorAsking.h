// What the calculator's classes ask of the objects around them, beyond the
// window classes' questions: a view's content box, and the characters of
// any text holder.
#pragma once

#include <cstdint>
#include <string>

#include "BuildingBlocks/Text/HasText.h"
#include "ViewSystem/Windows/WindowsAsking.h"

#include "SystemNumbers.h"

namespace calculator_asking {

using namespace windows_asking;

inline Box ContentBoxOf(RAMReference view) { return BoxOf(view, operation_ContentBox); }
inline void SetContentBoxOf(RAMReference view, const Box& box) {
  Send(view, operation_SetContentBox, Arguments(HostWord(&box)));
}

// The characters of any text holder (a text or a text view).
inline std::u16string CharactersOf(RAMReference holder) {
  std::u16string characters;
  if (!Exists(holder)) return characters;
  const uint32_t length = HasText_TextLength(holder);
  characters.reserve(length);
  for (uint32_t i = 0; i < length; ++i) characters.push_back(CharacterAfter(holder, i));
  return characters;
}

}  // namespace calculator_asking
