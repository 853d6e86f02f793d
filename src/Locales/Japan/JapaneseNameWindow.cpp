/*
 * Fills in the roman name fields of a name window when another name field is left. A sort name is
 * spelled out from its kana, while a native name typed without Japanese characters is carried over
 * as it stands and may then be removed from its own field. DeactivatingField finds the attribute
 * behind the field, picks the matching roman one and walks the panel's steps once more to fill it
 * if empty. The spelling is done by KanaToRomanLetters, a single pass that looks back at the
 * previous kana and at the letters written so far.
 */
#include "Locales/Japan/JapaneseNameWindow.h"

#include <array>

#include "BuildingBlocks/Text/HasText.h"
#include "BuildingBlocks/Text/Text.h"
#include "Locales/Japan/JapaneseInputCodeWords.h"
#include "Underpinnings/ObjectFramework/ArgumentWordReaders.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "ViewSystem/AttributeEditors/AttributeWindow.h"
#include "ViewSystem/TextEditing/TextField.h"

#include "SystemNumbers.h"

#define TAVEL_GENERATED_HEADER "JapaneseNameWindow.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

static_assert(kJapaneseNameWindowClass == JapaneseNameWindow_);

using namespace japanese_input;

namespace {

using native_routine_table::A;
using native_routine_table::Ref;

constexpr char16_t kFirstKatakana = 0x30A1, kLastKana = 0x30F6, kFirstHiragana = 0x3041;
// Hiragana and katakana lie 0x60 apart, so U+304B plus 0x60 gives U+30AB, and one table serves
// both.
constexpr char16_t kKatakanaStart = 0x30A0, kToKatakana = 0x60, kLongVowel = 0x30FC;
constexpr char16_t kSi = 0x30B7, kZi = 0x30B8, kTi = 0x30C1, kSmallTu = 0x30C3, kTu = 0x30C4;
constexpr char16_t kSmallYa = 0x30E3, kSmallYu = 0x30E5, kSmallYo = 0x30E7;
constexpr uint32_t kCategoryPerson = 1;

// Consonant and vowel of each katakana from U+30A1 on, "" for none.
constexpr std::array<const char*, kLastKana - kFirstKatakana + 1> kRows = {
    "a",  "a",  "i",  "i",  "u",  "u",  "e",  "e",  "o",  "o",  "ka", "ga", "ki", "gi", "ku", "gu",
    "ke", "ge", "ko", "go", "sa", "za", "si", "ji", "su", "zu", "se", "ze", "so", "zo", "ta", "da",
    "ti", "ji", "tu", "tu", "zu", "te", "de", "to", "do", "na", "ni", "nu", "ne", "no", "ha", "ba",
    "pa", "hi", "bi", "pi", "fu", "bu", "pu", "he", "be", "pe", "ho", "bo", "po", "ma", "mi", "mu",
    "me", "mo", "ya", "ya", "yu", "yu", "yo", "yo", "ra", "ri", "ru", "re", "ro", "wa", "wa", "wi",
    "we", "o",  "n",  "vu", "ka", "ke",
};

bool IsVowel(char16_t c) { return c == u'a' || c == u'i' || c == u'u' || c == u'e' || c == u'o'; }
bool IsLetter(char16_t c) { return c >= u'a' && c <= u'z'; }

// The row's letters: the consonant is the first unless the row is a bare
// vowel (or the n, which has no vowel).
void LettersOf(char16_t c, char16_t* cons, char16_t* vow) {
  *cons = *vow = 0;
  // Codes outside the table, the long vowel mark U+30FC among them, leave both letters 0.
  if (c < kFirstKatakana || c > kLastKana) return;
  const char* letters = kRows[c - kFirstKatakana];
  if (letters[1] == 0) {
    if (IsVowel(char16_t(letters[0])))
      *vow = char16_t(letters[0]);
    else
      *cons = char16_t(letters[0]);
    return;
  }
  *cons = char16_t(letters[0]);
  *vow = char16_t(letters[1]);
}

void Write(std::u16string& out, std::u16string_view letters) { out.append(letters); }
void DropLast(std::u16string& out, size_t n) { out.resize(out.size() >= n ? out.size() - n : 0); }

// Whether the vowel after the letters so far is a long vowel written once:
// a leading "oo", or "ou" after a consonant.
bool DropsVowel(const std::u16string& out, char16_t vow) {
  // "ko" before u drops it, but a lone "o" before u keeps it, giving "ou"; a lone "o" drops only a
  // second o.
  if (out.empty() || !IsVowel(out.back())) return false;
  if (out.size() == 1) return out.back() == u'o' && vow == u'o';
  return !IsVowel(out[out.size() - 2]) && out.back() == u'o' && vow == u'u';
}

uint32_t StepAnswering(RAMReference step, RAMReference field, RAMReference, void* parameters) {
  // A nonzero answer is what the walk hands back, so the caller receives the step whose field was
  // left, or nil.
  return Same(field, *static_cast<RAMReference*>(parameters)) ? step.Value() : 0;
}

// Carries the target and source into the walk and brings the two native fields out of it; these
// stay nil if no step has them.
struct FillParameters {
  uint32_t target;
  RAMReference source;
  RAMReference nativeSurname = nilObject, nativeGivenName = nilObject;
};

bool HasCharacters(RAMReference field) {
  if (!Exists(field)) return false;
  const RAMReference text = TextField_DataStore(field);
  return Exists(text) && HasText_TextLength(text) != 0;
}

uint32_t FillRomanField(RAMReference step, RAMReference field, RAMReference, void* parameters) {
  auto* p = static_cast<FillParameters*>(parameters);
  const uint32_t attribute = uint32_t(ObjectMethod(step.Value(), operation_TargetAttribute));
  // Only an empty field is filled, so a roman name already entered is not overwritten.
  if (attribute == p->target && Exists(field) && !HasCharacters(field))
    ObjectMethod(field.Value(), operation_ReplaceText, Arguments(p->source.Value()));
  if (attribute == operation_NativeSurname.Value()) p->nativeSurname = field;
  if (attribute == operation_NativeGivenName.Value()) p->nativeGivenName = field;
  // Answering 0 keeps the walk going, which is needed to collect both native fields.
  return 0;
}

bool HoldsNonRoman(RAMReference field) {
  return HasCharacters(field) && HasNonRomanCharacters(TextField_DataStore(field));
}

void DeactivatingField(RAMReference self, RAMReference field, A a) {
  // The inherited work comes first, before the field's text is read below.
  InheritedObjectMethod(JapaneseNameWindow_, self.Value(), operation_DeactivatingField, a);
  if (!Exists(field)) return;
  RAMReference wanted = field;
  const RAMReference step(AttributeWindow_EachStepInPanel(self, &StepAnswering, &wanted, false, false));
  if (!Exists(step)) return;
  const uint32_t attribute = uint32_t(ObjectMethod(step.Value(), operation_TargetAttribute));
  const RAMReference text = TextField_DataStore(field);
  const bool native = attribute == operation_NativeSurname.Value() || attribute == operation_NativeGivenName.Value();
  FillParameters p{0, nilObject};
  if (attribute == operation_SortNameSurname.Value() || attribute == operation_SortNameGivenName.Value()) {
    p.target = attribute == operation_SortNameSurname.Value() ? operation_RomanSurname.Value()
                                                              : operation_RomanGivenName.Value();
    p.source = Exists(text) ? KanaToRoman(text) : nilObject;
  } else if (native && Exists(text) && !HasNonRomanCharacters(text)) {
    p.target = attribute == operation_NativeSurname.Value() ? operation_RomanSurname.Value()
                                                            : operation_RomanGivenName.Value();
    p.source = text;
  } else {
    return;
  }
  // KanaToRoman answers nil for text it cannot spell, and an empty field gives an empty source;
  // neither is written.
  if (!Exists(p.source) || HasText_TextLength(p.source) == 0) return;
  AttributeWindow_EachStepInPanel(self, &FillRomanField, &p, false, false);
  if (!native) return;
  const RAMReference contact(uint32_t(ObjectMethod(self.Value(), operation_Target)));
  // Without a contact the category is 0, so the exception for a person does not apply and the
  // native field is cleared.
  const uint32_t category = Exists(contact) ? uint32_t(ObjectMethod(contact.Value(), operation_Category)) : 0;
  const RAMReference other = attribute == operation_NativeSurname.Value() ? p.nativeGivenName : p.nativeSurname;
  // A person's roman-only name beside a Japanese one is kept as typed.
  if (category == kCategoryPerson && HoldsNonRoman(other)) return;
  // For a native name the source is this same text object, so it may be emptied only after the
  // walk has used it.
  if (Exists(text)) ObjectMethod(text.Value(), operation_DeleteText);
  ObjectMethod(field.Value(), operation_DirtyContent);
}

const Routine kRoutines[] = {
    {"JapaneseNameWindow_DeactivatingField",
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return DeactivatingField(Ref(s), Ref(a.words[0]), a), 0; }},
};

}  // namespace

std::optional<std::u16string> KanaToRomanLetters(std::u16string_view reading) {
  if (reading.size() > kLongestRomanised) return std::nullopt;
  std::u16string out;
  char16_t prev = 0, held = 0;
  for (char16_t c : reading) {
    // One character outside the kana range rejects the whole reading, so no half-spelled name
    // comes back.
    if (!((c >= kFirstHiragana && c <= kLastKana) || c == kLongVowel)) return std::nullopt;
    if (c < kKatakanaStart) c = char16_t(c + kToKatakana);
    char16_t cons = 0, vow = 0;
    LettersOf(c, &cons, &vow);
    // A small tsu doubles the consonant after it.
    if (prev == kSmallTu && IsLetter(cons) && cons != u'y') {
      // The small tsu was already written as "tsu", so those three letters are taken back. For
      // U+304D U+3063 U+3066, "kitsu" becomes "ki", then "kit", and the usual steps finish
      // "kitte". Before a bare vowel or at the end, "tsu" stays.
      DropLast(out, 3);
      out.push_back(cons);
    }
    if (c == kLongVowel) {
      held = 0;
    } else if (c == kSmallYa || c == kSmallYu || c == kSmallYo) {
      if (prev == kSi || prev == kTi || prev == kZi) {
        // These already end in their own spelling, so only the vowel changes: "shi" before a small
        // yo becomes "sho".
        if (!out.empty()) out.back() = vow;
      } else {
        // Elsewhere the i gives way to the y: "ki" before a small yo becomes "kyo".
        if (!out.empty() && out.back() == u'i') out.pop_back();
        out.push_back(cons);
        out.push_back(vow);
      }
      held = 0;
    } else if (c == kSi) {
      Write(out, u"shi"), held = 0;
    } else if (c == kTi) {
      Write(out, u"chi"), held = 0;
    } else if (c == kSmallTu || c == kTu) {
      Write(out, u"tsu"), held = 0;
    } else {
      if (IsLetter(cons)) {
        // Other n's are followed by a vowel, so a trailing one is the syllabic n. It turns to m
        // before p, b or m: "shin" and "bun" give "shimbun".
        if (!out.empty() && out.back() == u'n' && (cons == u'p' || cons == u'b' || cons == u'm')) out.back() = u'm';
        out.push_back(cons);
      }
      if (IsLetter(vow)) {
        // A dropped u is restored when a bare vowel follows. U+3053 U+3046 U+3044 U+3061 gives
        // "ko", holds the u, then writes "kou" and "i", ending in "kouichi"; before U+305F the u
        // stays dropped and the result is "kota".
        if (held == u'u' && cons == 0) out.push_back(u'u');
        held = 0;
        // The prev test makes a vowel after a long vowel mark be written in full.
        if (prev != kLongVowel && cons == 0 && DropsVowel(out, vow)) {
          if (vow == u'u') held = u'u';
        } else {
          out.push_back(vow);
        }
      }
    }
    // One kana can yield three letters, so a reading within the limit may still outgrow it.
    if (out.size() > kLongestRomanised) return std::nullopt;
    prev = c;
  }
  return out;
}

RAMReference KanaToRoman(RAMReference text) {
  if (!Exists(text)) return nilObject;
  const uint32_t n = HasText_TextLength(text);
  if (n > kLongestRomanised) return nilObject;
  std::u16string reading(n, u'\0');
  TextRange all{0, n};
  if (n != 0) CopyTextRangeToBuffer(text, &all, reading.data());
  std::optional<std::u16string> letters = KanaToRomanLetters(reading);
  // Nil tells the caller that there is no spelling, which differs from the empty text an empty
  // reading gives.
  if (!letters) return nilObject;
  // Every letter is one of a to z: capitals without the locale's case
  // converter, whose flag asks for a title-case initial only.
  for (char16_t& c : *letters) c = char16_t(c - u'a' + u'A');
  return NewTextFromCharacters(letters->data(), uint32_t(letters->size()));
}

void InstallJapaneseNameWindowRoutines() { RegisterRoutines(kRoutines, &JapaneseNameWindowCode); }
