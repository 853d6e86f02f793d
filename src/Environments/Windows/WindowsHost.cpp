/*
 * Offers the simulated system the services of the Windows host: character conversion, message
 * boxes, modifier keys, wave parsing, font capture, the clipboard and pictures. A call arrives as
 * argument words at an entry of kRoutines, whose lambda unpacks them and calls a WindowsHost
 * function or, for some picture operations, the display code directly. Fonts and pictures cross
 * the border as plain integers, with 0 for none. The two character tables are built on first use
 * and serve both the conversions here and the system, which can ask for their addresses.
 * EnterWindowsHostRoutines registers the routines and the names they are bound by.
 */
#include "Environments/Windows/WindowsHost.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "BuildingBlocks/Graphics/PixelMap.h"
#include "BuildingBlocks/Text/HasText.h"
#include "BuildingBlocks/Text/Text.h"
#include "Environments/Windows/HostPixels.h"
#include "Environments/Windows/WindowsDisplay.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Platform/Host/Fonts/HostFontCapture.h"
#include "Platform/Host/Fonts/HostFonts.h"
#include "Platform/Host/HostClipboard.h"
#include "Platform/Host/HostCodePage.h"
#include "Platform/Host/HostKeyboard.h"
#include "Platform/Host/HostMessageBox.h"
#include "Platform/Host/HostWave.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/ObjectFramework/ArgumentWordReaders.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"

namespace {

// Bytes the conversion keeps as the characters of the same value, where
// the code page has another character or none.
constexpr std::array<uint8_t, 8> kSelfMappedBytes = {0x80, 0x81, 0x8D, 0x8E, 0x8F, 0x90, 0x9D, 0x9E};
// Characters of 0x80 to 0x9F that the glyph table leaves out.
constexpr std::array<char16_t, 3> kUnshownCharacters = {0x20AC, 0x017D, 0x017E};

// Entry i belongs to byte 0x80 + i; bytes below 0x80 need no entry because
// WindowsHost_RomanToUnicode passes them through. Byte 0x85 gives U+2026, the ellipsis, while the
// self-mapped byte 0x80 gives U+0080 and not the euro sign.
std::array<char16_t, kRomanToUnicodeTableSize> MakeRomanToUnicodeTable() {
  std::array<char16_t, kRomanToUnicodeTableSize> table{};
  for (uint32_t i = 0; i < table.size(); ++i) {
    const uint8_t byte = uint8_t(0x80 + i);
    // Keeping these bytes at their own value lets them survive a round trip: 0x80 becomes U+0080,
    // which WindowsHost_UnicodeToRoman writes back as 0x80 because it is not above 0xFF.
    const bool self = std::find(kSelfMappedBytes.begin(), kSelfMappedBytes.end(), byte) != kSelfMappedBytes.end();
    table[i] = self ? char16_t(byte) : char16_t(Host::UnicodeOfCodePage1252(byte));
  }
  return table;
}

// Builds the table in ascending character order, which the binary search in GlyphByte relies on: a
// zero entry, the characters 0x20 to 0x7F, then the code page's characters for 0x80 to 0x9F, and
// last the end mark.
std::array<GlyphEntry, kGlyphTableSize> MakeGlyphTable() {
  std::vector<GlyphEntry> entries{{0, 0, 0}};
  for (uint32_t c = 0x20; c <= 0x7F; ++c) entries.push_back({uint16_t(c), uint8_t(c), 0});
  std::vector<GlyphEntry> high;
  for (uint32_t byte = 0x80; byte <= 0x9F; ++byte) {
    const char16_t c = char16_t(Host::UnicodeOfCodePage1252(uint8_t(byte)));
    // A byte that maps to its own value needs no entry, since characters up to 0xFF are converted
    // without the table. The unshown characters are dropped too, so WindowsHost_UnicodeToRoman
    // turns a euro sign into a question mark.
    if (c == byte || std::find(kUnshownCharacters.begin(), kUnshownCharacters.end(), c) != kUnshownCharacters.end())
      continue;
    high.push_back({uint16_t(c), uint8_t(byte), 0});
  }
  // Byte order is not character order here: 0x82 is U+201A but 0x83 is U+0192. Without the sort
  // the search would miss entries.
  std::sort(high.begin(), high.end(), [](GlyphEntry a, GlyphEntry b) { return a.character < b.character; });
  entries.insert(entries.end(), high.begin(), high.end());
  // The end mark has character 0 and so breaks the ascending order; that is why GlyphByte leaves
  // the last slot out of its search.
  entries.push_back({0, 0xFF, 0xFF});
  std::array<GlyphEntry, kGlyphTableSize> table{};
  // The smaller of the two sizes bounds the copy, so a longer list cannot run past the array; with
  // a shorter one the remaining slots stay zero.
  std::copy_n(entries.begin(), std::min<size_t>(entries.size(), table.size()), table.begin());
  return table;
}

// The glyph table's byte for a character above 0xFF: a binary search of the
// ordered entries before the end mark; 0 when absent.
uint8_t GlyphByte(char16_t character) {
  const GlyphEntry* table = WindowsHost_GlyphTable();
  uint32_t low = 0;
  uint32_t count = kGlyphTableSize - 1;
  // The entries still to be searched are the count entries from low on. With low 0 and count 5 the
  // middle is 2; if that entry is too small, low becomes 3 and count 2, and if it is too large,
  // count becomes 2 and low stays. Each round drops at least the middle entry, so the loop ends.
  while (count > 0) {
    const uint32_t middle = low + count / 2;
    if (table[middle].character == character) return table[middle].byte;
    if (table[middle].character > character) {
      count = middle - low;
    } else {
      count -= middle - low + 1;
      low = middle + 1;
    }
  }
  return 0;
}

// Copies a sound out of the simulated memory byte by byte, since the host's wave functions work on
// host bytes and the sound's data is an address on the simulated board. The cost grows with
// sound.size.
std::vector<uint8_t> SoundBytes(const HostSoundData& sound) {
  std::vector<uint8_t> bytes(sound.size);
  for (uint32_t i = 0; i < sound.size; ++i) bytes[i] = Board::Load8(sound.data + i);
  return bytes;
}

// The style word of a pasted font description.
uint32_t FontStyle(const uint8_t* word, uint32_t length) {
  // A word of 32 bytes or more is classed as another style without being compared. The comparisons
  // that follow are exact and in lower case, so "Bold" or "bold italic" also counts as another
  // style.
  constexpr uint32_t kStyleBufferSize = 32;
  if (length >= kStyleBufferSize) return kOtherFontStyle;
  const std::string style(reinterpret_cast<const char*>(word), length);
  if (style == "bold") return kBoldFontStyle;
  if (style == "italic") return kItalicFontStyle;
  if (style == "underline") return kUnderlineFontStyle;
  return kOtherFontStyle;
}

bool IsDigit(uint8_t c) { return c >= '0' && c <= '9'; }

}  // namespace

// The table is made at the first call and lives until the program ends, so the pointer may be
// kept.
const char16_t* WindowsHost_RomanToUnicodeTable() {
  static const std::array<char16_t, kRomanToUnicodeTableSize> table = MakeRomanToUnicodeTable();
  return table.data();
}

const GlyphEntry* WindowsHost_GlyphTable() {
  static const std::array<GlyphEntry, kGlyphTableSize> table = MakeGlyphTable();
  return table.data();
}

// The answer says only whether the host has the face; the characters in the font are not looked
// at.
bool WindowsHost_IsRomanFont(uint16_t flags, const char* faceName) { return Host::HostFontExists(flags, faceName); }

void WindowsHost_MessageBox(const char* text, const char* caption) {
  // A null text or caption is shown as an empty string. The box has the stop icon whatever the
  // message is.
  Host::ShowMessageBox(text ? text : "", caption ? caption : "", Host::kStopIconBox);
}

void WindowsHost_ShiftJISToUnicode() { DebugWarning("NYI"); }

// Writes one character for each byte, except that with fold set a CR or a CR LF pair becomes one
// LF: the four bytes A, CR, LF, B give three characters. No terminator is written, and the shorter
// length is not reported.
void WindowsHost_RomanToUnicode(const uint8_t* source, char16_t* destination, uint32_t count, bool fold) {
  const char16_t* table = WindowsHost_RomanToUnicodeTable();
  for (uint32_t i = 0; i < count; ++i) {
    const uint8_t byte = source[i];
    if (fold && byte == '\r') {
      *destination++ = u'\n';
      // The bound is tested before the look ahead, so a CR in the last place does not read past
      // the source.
      if (i + 1 < count && source[i + 1] == '\n') ++i;
      continue;
    }
    *destination++ = byte < 0x80 ? char16_t(byte) : table[byte - 0x80];
  }
}

// Returns the number of bytes written, which can exceed count: with expand set each LF takes two
// bytes, so "A", LF, "B" returns 4. The destination must have room for up to twice count in that
// case, and no terminator is added.
uint32_t WindowsHost_UnicodeToRoman(const char16_t* source, uint8_t* destination, uint32_t count, bool expand) {
  uint32_t written = 0;
  for (uint32_t i = 0; i < count; ++i) {
    const char16_t c = source[i];
    if (expand && c == u'\n') {
      destination[written++] = '\r';
      destination[written++] = '\n';
    } else if (c <= 0xFF) {
      destination[written++] = uint8_t(c);
    } else {
      // GlyphByte answers 0 for a character it does not have, and a question mark takes its place,
      // so each such character still yields one byte.
      const uint8_t byte = GlyphByte(c);
      destination[written++] = byte != 0 ? byte : '?';
    }
  }
  return written;
}

// The buffer must hold kTextStringBufferSize bytes. The limit handed on is one less, which leaves
// room for the terminating null.
void WindowsHost_TextToString(RAMReference text, char* buffer) {
  CopyTextToLiteral(text, buffer, kTextStringBufferSize - 1);
}

RAMReference WindowsHost_TextFromString(const char* string) { return NewTextFromLiteral(string); }

bool WindowsHost_CapsLockKeyDown() { return Host::ModifierKeyDown(Host::ModifierKey::kCapsLock); }
bool WindowsHost_ShiftKeyDown() { return Host::ModifierKeyDown(Host::ModifierKey::kShift); }
// The system's Option key is the Control key of the host keyboard.
bool WindowsHost_OptionKeyDown() { return Host::ModifierKeyDown(Host::ModifierKey::kControl); }

// Works on a shortened copy of the descriptor, so a long sound is not copied whole just to look at
// its header, and the caller's descriptor stays as it was. A sound under 12 bytes is passed on at
// its own size.
bool WindowsHost_IsKnownSoundFormat(const HostSoundData* sound) {
  // The check needs the first 12 bytes only.
  HostSoundData head{sound->data, std::min<uint32_t>(sound->size, 12)};
  return Host::IsRiffWave(SoundBytes(head));
}

// On success the descriptor is changed to cover just the sample data, so a second call with it
// would look for a wave header among the samples. On failure neither the descriptor nor the
// outputs are touched. The loop points are set to 0 and the base note to 60, whatever the wave
// holds.
bool WindowsHost_ParseSoundHeader(HostSoundData* sound, uint32_t* length, uint32_t* sampleRate, uint32_t* loopStart,
                                  uint32_t* loopEnd, uint32_t* baseNote) {
  constexpr uint32_t kMiddleC = 60;
  const std::optional<Host::WaveFacts> wave = Host::ParseWave(SoundBytes(*sound));
  if (!wave) return false;
  // The offset was measured from the old start of the sound, so the address moves on by it and the
  // size shrinks to the data alone.
  sound->data = sound->data + wave->dataOffset;
  sound->size = wave->dataLength;
  *length = wave->dataLength;
  *sampleRate = wave->sampleRate;
  *loopStart = 0;
  *loopEnd = 0;
  *baseNote = kMiddleC;
  return true;
}

// Recognises a description such as "Helvetica 12 bold". The first digit is at 10 and the last
// space before it at 9, so the name is the first 9 bytes; the digits give 12, the space at 12 is
// skipped and the 4 bytes from 13 are the style word. Size and style are set only on success, but
// the name may be written even when the answer is false.
bool WindowsHost_ShouldPasteFont(const uint8_t* text, uint32_t length, uint16_t* size, uint32_t* style, char* name) {
  uint32_t at = 0;
  // The value length means that no space has been seen, as no index in the loop can reach it.
  uint32_t lastSpace = length;
  for (; at < length && !IsDigit(text[at]); ++at)
    if (text[at] == ' ') lastSpace = at;
  // There must be a digit and a space somewhere before it. "Font2 12" is refused because its first
  // digit, at index 4, comes before any space.
  if (at == length || lastSpace == length) return false;
  // A space at index 0 would leave an empty name. The upper limit keeps the copy and its null
  // within a buffer of kLongestPastedFontName + 1 bytes, which the caller must provide.
  if (lastSpace == 0 || lastSpace > kLongestPastedFontName) return false;
  std::memcpy(name, text, lastSpace);
  name[lastSpace] = 0;
  // The name has to be terminated before this call. Ordinary text that happens to contain a number
  // is turned away here unless its beginning names a host font.
  if (!Host::HostFontExists(0, name)) return false;
  uint16_t points = 0;
  for (; at < length && IsDigit(text[at]); ++at) points = uint16_t(points * 10 + (text[at] - '0'));
  if (points == 0) return false;
  // Whatever byte follows the digits is skipped unseen: "12,bold" reads like "12 bold", while
  // "12pt" leaves "t", which counts as another style. With nothing after the digits the style is
  // also kOtherFontStyle.
  if (at < length) ++at;  // the separator after the digits
  *size = points;
  *style = at < length ? FontStyle(text + at, length - at) : kOtherFontStyle;
  return true;
}

void WindowsHost_DebugStr(RAMReference text) {
  char buffer[kTextStringBufferSize];
  WindowsHost_TextToString(text, buffer);
  PrintDebugMessage(buffer);
}

namespace {

// The handle is the font's address itself and is cast back without a lookup, so it must come from
// WindowsHost_InitFont and must not have been disposed of.
Host::HostCaptureFont* CaptureFont(uintptr_t font) { return reinterpret_cast<Host::HostCaptureFont*>(font); }

}  // namespace

// Makes a host font for capturing characters and returns its handle, or 0 if none could be made.
// The handle is then used to draw a character, measure its ink and copy its rows, until
// WindowsHost_DisposeFont ends it.
uintptr_t WindowsHost_InitFont(RAMReference faceName, uint32_t points, uint32_t style, Dot* origin) {
  char name[kTextStringBufferSize];
  WindowsHost_TextToString(faceName, name);
  Host::HostCaptureFont* font = Host::CreateCaptureFont(name, points, style);
  // The origin is set only when a font was made, so on failure the caller's value stays; a null
  // origin means the caller does not want it.
  if (font != nullptr && origin != nullptr) *origin = {Host::kCaptureOrigin, Host::kCaptureOrigin};
  return reinterpret_cast<uintptr_t>(font);
}

uint32_t WindowsHost_DrawChar(uintptr_t font, uint8_t hostCode) {
  return font == 0 ? 0 : Host::DrawCaptureCharacter(CaptureFont(font), hostCode);
}

// The box is written in either case, even for a zero handle; only a true result says that it
// encloses ink.
bool WindowsHost_BlackBitsBounds(uintptr_t font, PixelBox* box) {
  Host::CaptureBox ink;
  const bool inked = font != 0 && Host::CaptureInkBounds(CaptureFont(font), ink);
  *box = {ink.left, ink.top, ink.right, ink.bottom};
  return inked;
}

// Returns 0 and copies nothing if the font, the destination or the box is missing. The destination
// must be large enough for the rows of the box as clamped below.
uint32_t WindowsHost_CopyCharBitMap(uintptr_t font, uint8_t* destination, const Box* box) {
  if (font == 0 || destination == nullptr || box == nullptr) return 0;
  auto coordinate = [](int32_t value) {
    // Clamping comes before the narrowing to 16 bits, since a large coordinate would otherwise
    // wrap: 65546 would become 10 instead of the canvas size.
    return int16_t(std::clamp<int32_t>(value, 0, Host::kCaptureCanvasSize));
  };
  // The values are given in the order top, left, bottom, right, unlike the PixelBox filled in
  // WindowsHost_BlackBitsBounds, which starts with left.
  const Host::CaptureBox rows{coordinate(box->top), coordinate(box->left), coordinate(box->bottom),
                              coordinate(box->right)};
  return Host::CopyCaptureRows(CaptureFont(font), destination, rows);
}

void WindowsHost_DisposeFont(uintptr_t font) { Host::DisposeCaptureFont(CaptureFont(font)); }

void WindowsHost_CopyTextToClipboard(RAMReference bytes, uint32_t length) {
  std::string text;
  // A nil reference, or one without an object, leaves the text empty, and the empty text still
  // goes to the clipboard.
  if (!bytes.IsNil() && Object_HasObject(bytes.Value())) {
    // The length asked for is cut to the object's extra size, so the loop stays within the object:
    // 100 asked of a 40-byte object copies 40.
    const uint32_t count = std::min(length, Object_ExtraSize(bytes));
    const Address extra = Object_PeekExtra(bytes);
    for (uint32_t i = 0; i < count; ++i) text.push_back(char(Board::Load8(extra + i)));
  }
  Host::PutClipboardText(text);
}

void WindowsHost_DrawPicture(RAMReference destination, RAMReference picture) {
  // Both references are tested first because the next step reads the cookie of the one and the
  // fields of the other.
  if (destination.IsNil() || picture.IsNil()) return;
  DrawPicture(HostPixels_Cookie(picture), destination, ReadPixelMapFields(destination).portDepth);
}

void WindowsHost_PictureSize(uintptr_t picture, uint32_t size, uint32_t kind, PixelDot* out) {
  *out = PictureSize(picture, size, kind);
}

// Returns the handle of the new picture, 0 for none, and reports the size of its image if the
// caller passes a place for it.
uint32_t WindowsHost_CopyPicture(uintptr_t data, uint32_t size, uint32_t kind, uint32_t* imageSize) {
  const HostPicture picture = CopyPicture(data, size, kind);
  // The map is only looked up, not taken, so it stays behind the returned handle. When no picture
  // was made, the lookup gives null and the size is reported as 0.
  const HostPixelMap* map = FindHostPicture(picture);
  if (imageSize != nullptr) *imageSize = map != nullptr ? map->ImageSize() : 0;
  return picture;
}

void WindowsHost_NewDrawingContext(uint32_t depth, const Box* box, uint32_t* rowBytes, uint32_t* pixels,
                                   uint32_t* context) {
  // Width and height are held at 0 or more before the cast to unsigned: a box from left 10 to
  // right 4 gives width 0, where the bare cast of -6 would give over four billion.
  const DrawingContext made =
      NewDrawingContext(depth, uint32_t(std::max(0, box->right - box->left)), uint32_t(std::max(0, box->bottom - box->top)));
  *rowBytes = made.rowBytes;
  *pixels = made.pixels.Value();
  *context = made.picture;
}

namespace {

using namespace native_routine_table;

// Only the low byte of the word decides, so 1 is true and 0x100 is false.
bool Flag(ArgumentWord word) { return (W(word) & 0xFF) != 0; }

// Pairs each routine code with a lambda that unpacks the argument words by position, so the
// indexes must match the order in which the system passes them. Routines without a result answer
// 0. A new routine needs an entry here and one in kRoutineNames under the same code.
const Routine kRoutines[] = {
    {HostRoutineCode(kWindowsHostIsRomanFontRoutine),
     [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
       return WindowsHost_IsRomanFont(uint16_t(W(a.words[0])), P<const char>(a.words[1]));
     }},
    {HostRoutineCode(kWindowsHostMessageBoxRoutine),
     [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
       WindowsHost_MessageBox(P<const char>(a.words[0]), P<const char>(a.words[1]));
       return 0;
     }},
    {HostRoutineCode(kWindowsHostShiftJISToUnicodeRoutine),
     [](ArgumentWord, A, uint32_t) -> ArgumentWord {
       WindowsHost_ShiftJISToUnicode();
       return 0;
     }},
    {HostRoutineCode(kWindowsHostRomanToUnicodeRoutine),
     [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
       WindowsHost_RomanToUnicode(P<const uint8_t>(a.words[0]), P<char16_t>(a.words[1]), W(a.words[2]),
                                  Flag(a.words[3]));
       return 0;
     }},
    {HostRoutineCode(kWindowsHostUnicodeToRomanRoutine),
     [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
       return WindowsHost_UnicodeToRoman(P<const char16_t>(a.words[0]), P<uint8_t>(a.words[1]), W(a.words[2]),
                                         Flag(a.words[3]));
     }},
    {HostRoutineCode(kWindowsHostTextToStringRoutine),
     [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
       WindowsHost_TextToString(Ref(a.words[0]), P<char>(a.words[1]));
       return 0;
     }},
    {HostRoutineCode(kWindowsHostTextFromStringRoutine),
     [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
       return WindowsHost_TextFromString(P<const char>(a.words[0])).Value();
     }},
    {HostRoutineCode(kWindowsHostRomanToUnicodeTableRoutine),
     [](ArgumentWord, A, uint32_t) -> ArgumentWord { return HostWord(WindowsHost_RomanToUnicodeTable()); }},
    {HostRoutineCode(kWindowsHostGlyphTableRoutine),
     [](ArgumentWord, A, uint32_t) -> ArgumentWord { return HostWord(WindowsHost_GlyphTable()); }},
    {HostRoutineCode(kWindowsHostCapsLockKeyDownRoutine),
     [](ArgumentWord, A, uint32_t) -> ArgumentWord { return WindowsHost_CapsLockKeyDown(); }},
    {HostRoutineCode(kWindowsHostShiftKeyDownRoutine),
     [](ArgumentWord, A, uint32_t) -> ArgumentWord { return WindowsHost_ShiftKeyDown(); }},
    {HostRoutineCode(kWindowsHostOptionKeyDownRoutine),
     [](ArgumentWord, A, uint32_t) -> ArgumentWord { return WindowsHost_OptionKeyDown(); }},
    {HostRoutineCode(kWindowsHostIsKnownSoundFormatRoutine),
     [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
       return WindowsHost_IsKnownSoundFormat(P<const HostSoundData>(a.words[0]));
     }},
    {HostRoutineCode(kWindowsHostParseSoundHeaderRoutine),
     [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
       return WindowsHost_ParseSoundHeader(P<HostSoundData>(a.words[0]), P<uint32_t>(a.words[1]),
                                           P<uint32_t>(a.words[2]), P<uint32_t>(a.words[3]), P<uint32_t>(a.words[4]),
                                           P<uint32_t>(a.words[5]));
     }},
    {HostRoutineCode(kWindowsHostShouldPasteFontRoutine),
     [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
       // The third argument is not used.
       return WindowsHost_ShouldPasteFont(P<const uint8_t>(a.words[0]), W(a.words[1]), P<uint16_t>(a.words[3]),
                                          P<uint32_t>(a.words[4]), P<char>(a.words[5]));
     }},
    {HostRoutineCode(kWindowsHostDebugStrRoutine),
     [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
       WindowsHost_DebugStr(Ref(a.words[0]));
       return 0;
     }},
    {HostRoutineCode(kWindowsHostInitFontRoutine),
     [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
       // The second argument is not used.
       return ArgumentWord(WindowsHost_InitFont(Ref(a.words[0]), W(a.words[2]), W(a.words[3]), P<Dot>(a.words[4])));
     }},
    {HostRoutineCode(kWindowsHostDrawCharRoutine),
     [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
       return WindowsHost_DrawChar(uintptr_t(a.words[0]), uint8_t(W(a.words[1])));
     }},
    {HostRoutineCode(kWindowsHostBlackBitsBoundsRoutine),
     [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
       return WindowsHost_BlackBitsBounds(uintptr_t(a.words[0]), P<PixelBox>(a.words[1]));
     }},
    {HostRoutineCode(kWindowsHostCopyCharBitMapRoutine),
     [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
       return WindowsHost_CopyCharBitMap(uintptr_t(a.words[0]), P<uint8_t>(a.words[1]), P<const Box>(a.words[2]));
     }},
    {HostRoutineCode(kWindowsHostDisposeFontRoutine),
     [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
       WindowsHost_DisposeFont(uintptr_t(a.words[0]));
       return 0;
     }},
    {HostRoutineCode(kWindowsHostCopyTextToClipboardRoutine),
     [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
       WindowsHost_CopyTextToClipboard(Ref(a.words[0]), W(a.words[1]));
       return 0;
     }},
    {HostPictureRoutineCode(kWindowsHostDrawPictureRoutine),
     [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
       // The boxes and the depth argument are not used: the destination
       // gives its depth.
       WindowsHost_DrawPicture(Ref(a.words[0]), Ref(a.words[3]));
       return 0;
     }},
    {HostPictureRoutineCode(kWindowsHostPictureSizeRoutine),
     [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
       WindowsHost_PictureSize(uintptr_t(a.words[0]), W(a.words[1]), W(a.words[2]), P<PixelDot>(a.words[3]));
       return 0;
     }},
    {HostPictureRoutineCode(kWindowsHostCopyPictureRoutine),
     [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
       // Words 3 and 4 are not read; the place for the image size is the sixth argument.
       return WindowsHost_CopyPicture(uintptr_t(a.words[0]), W(a.words[1]), W(a.words[2]), P<uint32_t>(a.words[5]));
     }},
    {HostPictureRoutineCode(kWindowsHostDisposePictureRoutine),
     [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
       // Pictures go by their 32-bit handle, so the word is narrowed with W, whereas font handles
       // are host addresses and keep the full uintptr_t width.
       DisposePicture(W(a.words[0]));
       return 0;
     }},
    {HostPictureRoutineCode(kWindowsHostPictureDepthRoutine),
     [](ArgumentWord, A, uint32_t) -> ArgumentWord { return PictureDepth(); }},
    {HostPictureRoutineCode(kWindowsHostNewDrawingContextRoutine),
     [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
       // The context handle is the routine's result, while the row length and the pixel address go
       // out through the third and fourth arguments.
       uint32_t context = 0;
       WindowsHost_NewDrawingContext(W(a.words[0]), P<const Box>(a.words[1]), P<uint32_t>(a.words[2]),
                                     P<uint32_t>(a.words[3]), &context);
       return context;
     }},
    {HostPictureRoutineCode(kWindowsHostCopyBitsToDrawingContextRoutine),
     [](ArgumentWord, A a, uint32_t) -> ArgumentWord { return CopyBitsToDrawingContext(W(a.words[0])); }},
    {HostPictureRoutineCode(kWindowsHostCopyImageToClipboardRoutine),
     [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
       CopyImageToClipboard(W(a.words[0]));
       return 0;
     }},
};

// The system image binds each native method by its "Class_Operation" name.
const RoutineName kRoutineNames[] = {
    {"WindowsHost_IsRomanFont", HostRoutineCode(kWindowsHostIsRomanFontRoutine)},
    {"WindowsHost_MessageBox", HostRoutineCode(kWindowsHostMessageBoxRoutine)},
    {"WindowsHost_ShiftJISToUnicode", HostRoutineCode(kWindowsHostShiftJISToUnicodeRoutine)},
    {"WindowsHost_RomanToUnicode", HostRoutineCode(kWindowsHostRomanToUnicodeRoutine)},
    {"WindowsHost_UnicodeToRoman", HostRoutineCode(kWindowsHostUnicodeToRomanRoutine)},
    {"WindowsHost_TextToString", HostRoutineCode(kWindowsHostTextToStringRoutine)},
    {"WindowsHost_TextFromString", HostRoutineCode(kWindowsHostTextFromStringRoutine)},
    {"WindowsHost_RomanToUnicodeTable", HostRoutineCode(kWindowsHostRomanToUnicodeTableRoutine)},
    {"WindowsHost_GlyphTable", HostRoutineCode(kWindowsHostGlyphTableRoutine)},
    {"WindowsHost_CapsLockKeyDown", HostRoutineCode(kWindowsHostCapsLockKeyDownRoutine)},
    {"WindowsHost_ShiftKeyDown", HostRoutineCode(kWindowsHostShiftKeyDownRoutine)},
    {"WindowsHost_OptionKeyDown", HostRoutineCode(kWindowsHostOptionKeyDownRoutine)},
    {"WindowsHost_IsKnownSoundFormat", HostRoutineCode(kWindowsHostIsKnownSoundFormatRoutine)},
    {"WindowsHost_ParseSoundHeader", HostRoutineCode(kWindowsHostParseSoundHeaderRoutine)},
    {"WindowsHost_ShouldPasteFont", HostRoutineCode(kWindowsHostShouldPasteFontRoutine)},
    {"WindowsHost_DebugStr", HostRoutineCode(kWindowsHostDebugStrRoutine)},
    {"WindowsHost_InitFont", HostRoutineCode(kWindowsHostInitFontRoutine)},
    {"WindowsHost_DrawChar", HostRoutineCode(kWindowsHostDrawCharRoutine)},
    {"WindowsHost_BlackBitsBounds", HostRoutineCode(kWindowsHostBlackBitsBoundsRoutine)},
    {"WindowsHost_CopyCharBitMap", HostRoutineCode(kWindowsHostCopyCharBitMapRoutine)},
    {"WindowsHost_DisposeFont", HostRoutineCode(kWindowsHostDisposeFontRoutine)},
    {"WindowsHost_CopyTextToClipboard", HostRoutineCode(kWindowsHostCopyTextToClipboardRoutine)},
    {"WindowsHost_DrawPicture", HostPictureRoutineCode(kWindowsHostDrawPictureRoutine)},
    {"WindowsHost_PictureSize", HostPictureRoutineCode(kWindowsHostPictureSizeRoutine)},
    {"WindowsHost_CopyPicture", HostPictureRoutineCode(kWindowsHostCopyPictureRoutine)},
    {"WindowsHost_DisposePicture", HostPictureRoutineCode(kWindowsHostDisposePictureRoutine)},
    {"WindowsHost_PictureDepth", HostPictureRoutineCode(kWindowsHostPictureDepthRoutine)},
    {"WindowsHost_NewDrawingContext", HostPictureRoutineCode(kWindowsHostNewDrawingContextRoutine)},
    {"WindowsHost_CopyBitsToDrawingContext", HostPictureRoutineCode(kWindowsHostCopyBitsToDrawingContextRoutine)},
    {"WindowsHost_CopyImageToClipboard", HostPictureRoutineCode(kWindowsHostCopyImageToClipboardRoutine)},
};

}  // namespace

// Registers the code table and the name table together, since a name leads only to a code and the
// code to the lambda that does the work. Both tables are static, so they stay in place after the
// call.
void EnterWindowsHostRoutines() {
  RegisterSystemRoutines(kRoutines);
  RegisterRoutineNames(kRoutineNames);
}
