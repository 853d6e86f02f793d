// WindowsHost (subclass of Host): the simulator's host object. Each method
// adapts the system's arguments (text objects, sound data in simulated
// memory) to a host routine of Platform/Host: fonts through fontconfig, the
// clipboard, the modifier keys, message boxes, the debugger output, and the
// host's 8-bit character set (code page 1252), and the pictures of the
// host's display (WindowsDisplay.h). The glyph operations keep Host's
// defaults.
#pragma once

#include <cstdint>

#include "Environments/Windows/Host.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Utilities/Geometry.h"

// The Unicode characters of host bytes 0x80 to 0xFF: code page 1252, except
// that the bytes the conversion keeps as they are (0x80, 0x81, 0x8D, 0x8E,
// 0x8F, 0x90, 0x9D, 0x9E) stand for the characters of the same value.
inline constexpr uint32_t kRomanToUnicodeTableSize = 128;
const char16_t* WindowsHost_RomanToUnicodeTable();

// The glyph table: character, the host byte that shows it, a zero byte.
// U+0000, U+0020 to U+007F, then the characters code page 1252 puts in
// 0x80 to 0x9F but U+20AC, U+017D and U+017E, in ascending order, and an
// end mark {0, 0xFF, 0xFF}.
struct GlyphEntry {
  uint16_t character;
  uint8_t byte;
  uint8_t zero;
};
inline constexpr uint32_t kGlyphTableSize = 122;
const GlyphEntry* WindowsHost_GlyphTable();

bool WindowsHost_IsRomanFont(uint16_t flags, const char* faceName);
void WindowsHost_MessageBox(const char* text, const char* caption);
// Not available on this host: reports "NYI".
void WindowsHost_ShiftJISToUnicode();
// With fold, CR becomes LF and an LF right after it is consumed (it counts
// against count); without, bytes below 0x80 keep their value.
void WindowsHost_RomanToUnicode(const uint8_t* source, char16_t* destination, uint32_t count, bool fold);
// With expand, LF becomes CR LF. Characters up to 0xFF are their byte;
// larger ones are looked up in the glyph table, "?" when absent. Answers
// the bytes written.
uint32_t WindowsHost_UnicodeToRoman(const char16_t* source, uint8_t* destination, uint32_t count, bool expand);
// At most 254 characters and a terminator into the 256-byte buffer;
// characters outside 1 to 127 become "?".
inline constexpr uint32_t kTextStringBufferSize = 256;
void WindowsHost_TextToString(RAMReference text, char* buffer);
RAMReference WindowsHost_TextFromString(const char* string);
bool WindowsHost_CapsLockKeyDown();
bool WindowsHost_ShiftKeyDown();
bool WindowsHost_OptionKeyDown();  // the host's Ctrl key

bool WindowsHost_IsKnownSoundFormat(const HostSoundData* sound);
// For 8-bit wave data: moves the sound to its samples and answers their
// length, the sample rate, loops 0 and base note 60.
bool WindowsHost_ParseSoundHeader(HostSoundData* sound, uint32_t* length, uint32_t* sampleRate, uint32_t* loopStart,
                                  uint32_t* loopEnd, uint32_t* baseNote);

// Font styles of a pasted font description.
inline constexpr uint32_t kBoldFontStyle = 1;
inline constexpr uint32_t kItalicFontStyle = 2;
inline constexpr uint32_t kUnderlineFontStyle = 4;
inline constexpr uint32_t kOtherFontStyle = 8;
// The name buffer holds a face name of at most 32 bytes and its terminator.
inline constexpr uint32_t kLongestPastedFontName = 32;
// Text "name size style": true with the size and style when the host has a
// face of that name. No space before the first digit, a name of 0 or more
// than 32 bytes, no digits, or size 0 answer false; a style word longer
// than its 31-byte buffer counts as any other word.
bool WindowsHost_ShouldPasteFont(const uint8_t* text, uint32_t length, uint16_t* size, uint32_t* style, char* name);

void WindowsHost_DebugStr(RAMReference text);

// Capturing a host font for the system's bitmap fonts. InitFont makes the
// host font of the face the text names (at most 255 characters) at the
// point size and style, and reports the drawing origin in pixels; nil when
// the host has no such face. DrawChar draws one host character and answers
// its advance in pixels; BlackBitsBounds answers the box of its ink in the
// canvas (false and an empty box for none), which CopyCharBitMap takes to
// copy the rows, leftmost pixel in the most significant bit, 1, 2 or 4 bytes
// a row, and answers the row length. DisposeFont lets the font go.
uintptr_t WindowsHost_InitFont(RAMReference faceName, uint32_t points, uint32_t style, Dot* origin);
uint32_t WindowsHost_DrawChar(uintptr_t font, uint8_t hostCode);
bool WindowsHost_BlackBitsBounds(uintptr_t font, PixelBox* box);
uint32_t WindowsHost_CopyCharBitMap(uintptr_t font, uint8_t* destination, const Box* box);
void WindowsHost_DisposeFont(uintptr_t font);
// The first length bytes of the object's extra data, as plain text.
void WindowsHost_CopyTextToClipboard(RAMReference bytes, uint32_t length);

// The picture operations. A picture is a host picture handle; a drawing
// context is one too.
void WindowsHost_DrawPicture(RAMReference destination, RAMReference picture);
void WindowsHost_PictureSize(uintptr_t picture, uint32_t size, uint32_t kind, PixelDot* out);
uint32_t WindowsHost_CopyPicture(uintptr_t data, uint32_t size, uint32_t kind, uint32_t* imageSize);
void WindowsHost_NewDrawingContext(uint32_t depth, const Box* box, uint32_t* rowBytes, uint32_t* pixels,
                                   uint32_t* context);

void EnterWindowsHostRoutines();
