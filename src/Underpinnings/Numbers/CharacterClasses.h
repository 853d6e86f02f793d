// The digit and white-space classes of 16-bit characters, shared by the
// numeral scanners here and the text layer's Character class above, so
// that a numeral reads the digits and skips the spaces a text field
// shows as such. Only a character's low 16 bits count.
#pragma once

#include <cstdint>

namespace character_classes {

// A decimal digit of one of the fifteen scripts with digits; its value goes
// through the pointer when it is not null.
bool IsDecimalDigit(uint32_t c, uint32_t* value = nullptr);
// A space: the blank, the no-break space, the typographic spaces, the
// ideographic space and the zero-width no-break space.
bool IsSpace(uint32_t c);
// A space, a control character or the blank, or a line or paragraph
// separator.
bool IsWhitespace(uint32_t c);

}  // namespace character_classes
