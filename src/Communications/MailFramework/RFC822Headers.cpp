/*
 * Reads the header text of incoming mail: field blocks, encoded words, address lists and dates.
 * ReadMessageHeaders feeds looked-ahead bytes to HeaderReader, which collects one field at a time,
 * decodes its encoded words and gives it to a label or a filter. Addresses are parsed over one
 * shared Cursor, so each nested parser continues where its caller stopped and leaves off where the
 * caller goes on. Dates are scanned strictly from left to right into a universal date and time,
 * which ExtractFromDateLine then shifts to local time.
 */
#include "Communications/MailFramework/RFC822Headers.h"

#include <algorithm>
#include <vector>

#include "BuildingBlocks/Text/HasText.h"
#include "BuildingBlocks/Text/Text.h"
#include "BuildingBlocks/Time/DateTime.h"
#include "BuildingBlocks/Time/GregorianCalendar.h"
#include "Communications/MailFramework/ContentTypeLabel.h"
#include "Communications/MailFramework/PartDecoder.h"
#include "Communications/Streams/TextReader.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Communications/Streams/Reader.h"
#include "Underpinnings/Kernel/StreamServices.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

namespace rfc822 {
namespace {

using std::u16string;
using std::u16string_view;

// Nil is accepted, so cleanup can run on results that were never made.
void Destroy(RAMReference object) {
  if (!object.IsNil()) Intrinsic(kDestroyIntrinsic, object.Value());
}

// Counts CR and LF as white space, unlike AllSpaceOrTab below, so Stripped also removes line ends.
bool IsWhite(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

u16string Stripped(u16string_view text) {
  while (!text.empty() && IsWhite(text.back())) text.remove_suffix(1);
  while (!text.empty() && IsWhite(text.front())) text.remove_prefix(1);
  return u16string(text);
}

bool SameLetters(u16string_view a, std::string_view b) { return SameToken(a, b); }

// Replaces the whole of an existing text.
void SetCharacters(RAMReference text, u16string_view characters) {
  // Nil means that the caller does not want this result.
  if (text.IsNil()) return;
  // The range runs over the text's present length, so the old characters go whatever the new
  // length is.
  const TextRange all{0, HasText_TextLength(text)};
  Text_ReplaceTextData(text, &all, characters.data(), uint32_t(characters.size()), RAMReference());
}

// --- The header block ---------------------------------------------------

enum class State { kLineStart, kName, kBody, kAfterCR, kLineEnd, kBlockEndCR, kDone };

// The most that is looked at in one turn. Headers may be longer, as the machine keeps its state
// from one window to the next.
inline constexpr uint32_t kLookAheadBytes = 240;

// A state machine that takes the block byte by byte. A field is complete only once the first byte
// of the next line is known, since a space or tab there continues it; kLineEnd is the state that
// waits for that byte. With a label, fields are stored in it; without one, they go to the filter.
class HeaderReader {
 public:
  HeaderReader(RAMReference label, bool strict, HeaderFilter filter, void* parameter)
      : label_(label), strict_(strict), filter_(filter), parameter_(parameter) {}

  // Runs the bytes through the machine; answers how many were examined
  // (the rest stays unread once the block is done).
  size_t Feed(const uint8_t* bytes, size_t count) {
    // A byte that Step refuses is offered again in the new state. If that state is kDone the loop
    // ends with the byte uncounted, so it stays in the stream as the first byte of the body.
    size_t i = 0;
    while (i < count && state_ != State::kDone) {
      if (Step(bytes[i])) ++i;
    }
    return i;
  }
  bool Done() const { return state_ == State::kDone; }
  // True once a colon has been read, including just after a line end, where the field is complete
  // but not yet delivered.
  bool InField() const { return state_ == State::kBody || state_ == State::kAfterCR || state_ == State::kLineEnd; }
  // The data ended: a field still being read is delivered.
  void EndOfData() {
    // Data may stop without an empty line; the last field would be lost without this. A name that
    // has not reached its colon is dropped.
    if (InField()) DeliverField();
    state_ = State::kDone;
  }

 private:
  // Handles one byte; false when the byte is to be handled again in the
  // new state.
  bool Step(uint8_t byte) {
    switch (state_) {
      case State::kLineStart:
        // A CR at the start of a line can open the empty line that ends the block.
        if (byte == '\r') {
          state_ = State::kBlockEndCR;
          return true;
        }
        if (!strict_ && byte == '\n') {
          state_ = State::kDone;
          return true;
        }
        // With lenient line ends, a byte beyond ASCII cannot start a field name, so the body is
        // taken to begin here without an empty line.
        if (!strict_ && byte >= 0x80) {
          state_ = State::kDone;
          return false;  // left unread
        }
        name_.clear();
        state_ = State::kName;
        return false;
      case State::kName:
        if (byte == ':') {
          // The filter is first asked with a nil body whether it wants this field, so unwanted
          // bodies are never collected. Without a filter wantBody_ keeps its initial true and each
          // field is collected.
          if (filter_ != nullptr) {
            const RAMReference name = NewTextOf(name_);
            wantBody_ = filter_(name, RAMReference(), parameter_) != 0;
            Destroy(name);
          }
          if (wantBody_) body_.clear();
          state_ = State::kBody;
        } else if (byte > 0x20 && byte < 0x80) {
          name_.push_back(char16_t(byte));
        }
        return true;
      case State::kBody:
        if (byte == '\r') {
          state_ = State::kAfterCR;
        } else if (byte == '\n') {
          // With lenient line ends a bare LF ends the line. In strict mode it is dropped and the
          // body goes on.
          if (!strict_) state_ = State::kLineEnd;
        } else if (wantBody_) {
          body_.push_back(char16_t(byte));
        }
        return true;
      case State::kAfterCR:
        if (byte == '\n') {
          state_ = State::kLineEnd;
          return true;
        }
        // The byte after the CR is handled again as body text, so nothing but the CR is lost.
        state_ = State::kBody;  // the lone CR is dropped
        return false;
      case State::kLineEnd:
        if (byte == ' ' || byte == '\t') {
          // The white space that marks a continuation is kept while the line break is not: "one",
          // CR LF, " two" gives "one two".
          if (wantBody_) body_.push_back(char16_t(byte));
          state_ = State::kBody;
          return true;
        }
        // The byte starts a new line of its own, so the field is delivered first and the byte is
        // then handled again as a line start.
        DeliverField();
        state_ = State::kLineStart;
        return false;
      case State::kBlockEndCR:
        // The LF of the empty line is the block's too; any other byte is
        // the body's.
        state_ = State::kDone;
        return byte == '\n';
      case State::kDone:
        return true;
    }
    return true;
  }

  void DeliverField() {
    if (!wantBody_) return;
    // Encoded words are decoded after the lines are joined, so that words on neighbouring lines
    // can be put together without the white space between them.
    const u16string body = DecodeRFC1522Words(Stripped(body_));
    const RAMReference bodyText = NewTextOf(body);
    if (!label_.IsNil()) {
      // Content-Type sets up the label itself, with type and parameters; other fields become
      // content tags under their name.
      if (SameLetters(name_, "Content-Type")) {
        ContentTypeLabel_SetUp(label_, bodyText);
      } else {
        const RAMReference nameText = NewTextOf(name_);
        ContentTypeLabel_SetContentTagValue(label_, nameText, bodyText);
        Destroy(nameText);
      }
    } else if (filter_ != nullptr) {
      const RAMReference nameText = NewTextOf(name_);
      // The filter's second call for this field, now with the body; its answer is not used. The
      // body text is destroyed on return, so a filter that wants to keep it must copy it.
      filter_(nameText, bodyText, parameter_);
      Destroy(nameText);
    }
    Destroy(bodyText);
  }

  RAMReference label_;
  bool strict_;
  HeaderFilter filter_;
  void* parameter_;
  State state_ = State::kLineStart;
  // Whether the current field's body is collected. It is decided at the colon and holds until the
  // next one.
  bool wantBody_ = true;
  u16string name_, body_;
};

// --- Encoded words ------------------------------------------------------

bool AllSpaceOrTab(u16string_view text) {
  return std::all_of(text.begin(), text.end(), [](char16_t c) { return c == u' ' || c == u'\t'; });
}

// The characters the decoder for the charset and transfer encoding reads
// from the bytes; false when no registered decoder takes them.
bool DecodeWordBytes(u16string_view charset, bool base64, const u16string& encoded, u16string& decoded) {
  // A throwaway label describes the word as if it were a small text part with this charset and
  // transfer encoding, so that the ordinary lookup of part decoders can be used for it.
  const RAMReference label = NewContentTypeLabel("text", "plain", nullptr);
  const RAMReference charsetText = NewTextOf(charset);
  ContentTypeLabel_SetContentParameterValue(label, "charset", charsetText);
  Destroy(charsetText);
  const RAMReference tagName = NewTextOf(u"Content-Transfer-Encoding");
  const RAMReference tagValue = NewTextOf(base64 ? u"base64" : u"quoted-printable");
  ContentTypeLabel_SetContentTagValue(label, tagName, tagValue);
  Destroy(tagName);
  Destroy(tagValue);
  const RAMReference registered = FindClosestPartDecoder(label, false);
  if (registered.IsNil()) {
    Destroy(label);
    return false;
  }
  // The registered decoder is shared, so a copy does the work and the copy is what gets destroyed
  // below.
  const RAMReference decoder = CopyDecoderForUse(registered);
  const RAMReference source = NewTextOf(encoded);
  const RAMReference reader = NewTextReader(source);
  RAMReference text;
  // A stream error from bad encoded data is caught here and makes the word undecodable; the caller
  // then leaves it in the text as it stands.
  const RAMReference caught =
      CatchException(iStreamError, [&] { text = DecodePart(decoder, reader, label, RAMReference(), reader); });
  // A text decoder answers a text; nothing else is characters.
  const bool ok = caught.IsNil() && !text.IsNil() && Object_Implements(text, kHasTextClass);
  // The caller's string changes on success alone.
  if (ok) decoded = CharactersOf(text);
  Destroy(text);
  Reader_CloseReader(reader);
  Destroy(reader);
  Destroy(source);
  Destroy(decoder);
  Destroy(label);
  return ok;
}

// --- Addresses ----------------------------------------------------------

class Cursor {
 public:
  explicit Cursor(u16string_view text) : text_(text) {}
  bool Next(char16_t& c) {
    if (at_ >= text_.size()) return false;
    c = text_[at_++];
    return true;
  }
  size_t Consumed() const { return at_; }

 private:
  u16string_view text_;
  size_t at_ = 0;
};

void ParseComment(Cursor& cursor, u16string* text) {
  // The caller has already taken the opening parenthesis, so depth starts at 1. Inner parentheses
  // are kept and the outer pair is not: "(a (b) c)" gives "a (b) c".
  uint32_t depth = 1;
  char16_t c;
  while (cursor.Next(c)) {
    if (c == u'\\') {
      // A backslash is dropped and the character after it taken literally, so an escaped
      // parenthesis does not change the depth. At the end of the text the comment simply ends.
      if (!cursor.Next(c)) return;
    } else if (c == u'(') {
      ++depth;
    } else if (c == u')') {
      if (--depth == 0) return;
    }
    // With no text to fill, the comment is skipped but still has to be parsed to find its end.
    if (text != nullptr) text->push_back(c);
  }
}

// Entered after the opening quote and left after the closing one, neither of which is kept. Commas
// and angle brackets inside are plain characters here and do not end the address item.
void ParseQuotedText(Cursor& cursor, u16string& text) {
  char16_t c;
  while (cursor.Next(c)) {
    if (c == u'\\') {
      if (!cursor.Next(c)) return;
    } else if (c == u'"') {
      return;
    }
    text.push_back(c);
  }
}

// The caller writes both brackets around the result, so none is added here, and a further opening
// bracket inside is dropped.
void ParseDomainLiteral(Cursor& cursor, u16string& text) {
  char16_t c;
  while (cursor.Next(c)) {
    if (c == u'\\') {
      if (!cursor.Next(c)) return;
    } else if (c == u']') {
      return;
    } else if (c == u'[') {
      continue;
    }
    text.push_back(c);
  }
}

// The address inside angle brackets (a source route kept); answers the
// local part.
u16string ParseRouteAddr(Cursor& cursor, u16string_view defaultDomain, u16string& address) {
  // Where the mailbox begins within address. For "@relay:joe@host" the colon moves it to 7, the
  // second "@" sets localLength to 3, and the local part is "joe" while the address keeps the
  // route.
  size_t addressStart = 0;
  bool sawAt = false;
  size_t localLength = 0;
  char16_t c;
  while (cursor.Next(c)) {
    if (c == u'>') break;
    switch (c) {
      case u'(':
        // A comment inside the brackets is passed over and does not serve as a name.
        ParseComment(cursor, nullptr);
        break;
      case u'[':
        address.push_back(u'[');
        ParseDomainLiteral(cursor, address);
        address.push_back(u']');
        break;
      case u':':
        address.push_back(u':');
        addressStart = address.size();
        break;
      case u'@':
        sawAt = true;
        localLength = address.size() - addressStart;
        address.push_back(u'@');
        break;
      case u' ':
      case u'\t':
        address.push_back(c);
        break;
      case u'"':
      case u')':
      case u',':
      case u';':
      case u'<':
      case u'\\':
      case u']':
        break;
      default:
        // Control characters are dropped; space and tab have their own case above.
        if (c >= 0x21) address.push_back(c);
    }
  }
  if (!sawAt) {
    localLength = address.size() - addressStart;
    // The default domain completes a bare name: "<joe>" with the default "host" gives "joe@host".
    // Empty brackets stay empty instead of becoming "@host".
    if (localLength != 0 && !defaultDomain.empty()) {
      address.push_back(u'@');
      address.append(defaultDomain);
    }
  }
  return address.substr(addressStart, localLength);
}

// --- Dates --------------------------------------------------------------

constexpr const char* kMonthNames[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Scans a date line with one moving position. The Count methods look ahead without moving; Letters
// and ConvertDigits move. Callers count first and then take at most that many characters, which
// keeps the position inside the line.
class DateScanner {
 public:
  explicit DateScanner(std::string_view line) : line_(line) {}
  void SkipWhiteSpace() {
    while (at_ < line_.size() && line_[at_] == ' ') ++at_;
  }
  size_t CountAlpha() const {
    size_t n = 0;
    while (at_ + n < line_.size() && IsAlpha(line_[at_ + n])) ++n;
    return n;
  }
  size_t CountDigits() const {
    size_t n = 0;
    while (at_ + n < line_.size() && line_[at_ + n] >= '0' && line_[at_ + n] <= '9') ++n;
    return n;
  }
  uint32_t ConvertDigits(size_t n) {
    uint32_t value = 0;
    // Reads n characters without testing them, so n must not exceed what CountDigits just
    // answered.
    for (size_t i = 0; i < n; ++i) value = value * 10 + uint32_t(line_[at_++] - '0');
    return value;
  }
  bool Take(char c) {
    if (at_ >= line_.size() || line_[at_] != c) return false;
    ++at_;
    return true;
  }
  std::string_view Letters(size_t n) {
    const std::string_view letters = line_.substr(at_, n);
    at_ += n;
    return letters;
  }
  bool AtEnd() const { return at_ >= line_.size(); }
  // Answers 0 at the end, which matches neither sign in ParseZone.
  char Peek() const { return at_ < line_.size() ? line_[at_] : 0; }
  static bool IsAlpha(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

 private:
  std::string_view line_;
  size_t at_ = 0;
};

// Minutes east of universal time for the zone, false when it is none.
bool ParseZone(DateScanner& scan, int32_t& eastMinutes) {
  scan.SkipWhiteSpace();
  const char sign = scan.Peek();
  if (sign == '+' || sign == '-') {
    scan.Take(sign);
    // Exactly four digits are needed, read as hours and minutes: "+0530" is 530, so 5 * 60 + 30 =
    // 330 minutes east, and "-0530" gives -330.
    if (scan.CountDigits() != 4) return false;
    const uint32_t hhmm = scan.ConvertDigits(4);
    if (hhmm % 100 > 59) return false;
    const int32_t minutes = int32_t(hhmm / 100 * 60 + hhmm % 100);
    eastMinutes = sign == '+' ? minutes : -minutes;
    return true;
  }
  const size_t letters = scan.CountAlpha();
  const std::string_view zone = scan.Letters(letters);
  // A single letter, whichever it is, and "UT" count as universal time.
  if (letters == 1 || (letters == 2 && zone == "UT")) {
    eastMinutes = 0;
    return true;
  }
  // What remains is a three-letter zone ending in T. The first letter picks the standard offset
  // and the middle one must be S, or D for an hour more: "EDT" is -5 + 1 = -4 hours, or -240
  // minutes. No letters at all is a failure, so a date must name its zone.
  if (letters != 3 || zone[2] != 'T') return false;
  int32_t hours;
  switch (zone[0]) {
    case 'E': hours = -5; break;
    case 'C': hours = -6; break;
    case 'M': hours = -7; break;
    case 'P': hours = -8; break;
    case 'J': hours = 9; break;
    case 'G': eastMinutes = 0; return true;
    default: return false;
  }
  if (zone[1] == 'D') {
    hours += 1;
  } else if (zone[1] != 'S') {
    return false;
  }
  eastMinutes = hours * 60;
  return true;
}

}  // namespace

// Picks out the first field with the wanted name. Asked with a nil body, it answers whether the
// name matches; called again with the body, it copies that into the record.
uint32_t DefaultHeaderFilter(RAMReference name, RAMReference body, void* parameter) {
  auto* record = static_cast<DefaultFilterRecord*>(parameter);
  if (record->name == nullptr) return 0;
  if (body.IsNil()) return SameLetters(CharactersOf(name), record->name) ? 1 : 0;
  // Clearing the name marks the search as finished: later fields are refused at the test above, so
  // a repeated field does not replace the first one.
  record->name = nullptr;
  record->result = NewTextOf(CharactersOf(body));
  return 0;
}

RAMReference ReadMessageHeaders(RAMReference reader, RAMReference label, bool strictLineEnds, HeaderFilter filter,
                                void* parameter) {
  DefaultFilterRecord record;
  // With neither label nor filter, parameter is taken as the C string naming one field, and that
  // field's body is the return value. In the other cases the result is nil and parameter goes to
  // the filter untouched.
  const bool useDefault = label.IsNil() && filter == nullptr;
  if (useDefault) {
    record.name = static_cast<const char*>(parameter);
    filter = DefaultHeaderFilter;
    parameter = &record;
  }
  HeaderReader machine(label, strictLineEnds, filter, parameter);
  uint8_t window[kLookAheadBytes];
  for (;;) {
    // Bytes are first looked at and then consumed, because the end of the block is known only
    // after examining it and the body's first bytes must stay in the reader.
    const uint32_t available = Reader_LookAhead(reader, window, kLookAheadBytes);
    if (available == 0) {
      machine.EndOfData();
      break;
    }
    const size_t examined = machine.Feed(window, available);
    // Consumes exactly what the machine examined. This is zero only when the machine has finished,
    // so each further turn of the loop makes progress.
    if (examined != 0) Reader_GetBytes(reader, nullptr, uint32_t(examined));
    if (machine.Done()) break;
  }
  return useDefault ? record.result : RAMReference();
}

// On entry length is the number of characters that may be read, on success the number the word
// takes up. In "=?x?Q?a?=" the second token ends at index 7, so length becomes 9. On failure
// length and decoded are left alone.
bool DecodeEncodedWord(const char16_t* characters, size_t& length, std::u16string& decoded) {
  const size_t available = length;
  size_t i = 0;
  // Reading past the end gives 0, which fails each test below, so none of them needs a bounds
  // check.
  auto at = [&](size_t k) -> char16_t { return k < available ? characters[k] : 0; };
  if (at(0) != u'=' || at(1) != u'?') return false;
  i = 2;
  // A token ends at the next "?"; the end of the characters and any control
  // character spoil it.
  auto token = [&](u16string& out) {
    for (;;) {
      const char16_t c = at(i);
      // Also catches the 0 that stands for the end of the characters, which keeps this loop from
      // running on forever.
      if (c < 0x20) return false;
      if (c == u'?') return true;
      out.push_back(c);
      ++i;
    }
  };
  u16string charset, encoded;
  if (!token(charset)) return false;
  ++i;
  const char16_t encoding = at(i);
  const bool base64 = encoding == u'B' || encoding == u'b';
  if (!base64 && encoding != u'Q' && encoding != u'q') return false;
  ++i;
  if (at(i) != u'?') return false;
  ++i;
  if (!token(encoded)) return false;
  if (at(i + 1) != u'=') return false;
  // The reader hands the decoder each character as a byte.
  if (!base64) std::replace(encoded.begin(), encoded.end(), u'_', u' ');
  if (!DecodeWordBytes(charset, base64, encoded, decoded)) return false;
  // i is at the "?" that closes the encoded text; the "=" after it belongs to the word too.
  length = i + 2;
  return true;
}

std::u16string DecodeRFC1522Words(std::u16string text) {
  static constexpr size_t kLongestWord = 75, kShortestWord = 8;
  size_t search = 0;
  size_t previousEnd = u16string::npos;
  for (;;) {
    const size_t equals = text.find(u'=', search);
    if (equals == u16string::npos) break;
    size_t length = std::min(kLongestWord, text.size() - equals);
    // Any later "=" would have even fewer characters after it, so the search can end here.
    if (length < kShortestWord) break;
    u16string decoded;
    if (!DecodeEncodedWord(text.data() + equals, length, decoded)) {
      // Not an encoded word: it stays in the text and the search goes on just after this "=".
      search = equals + 1;
      continue;
    }
    size_t start = equals;
    // White space between two encoded words only separates them, so it is replaced along with the
    // second word. Other text between them, including a word that failed to decode, keeps its
    // blanks.
    if (previousEnd != u16string::npos && previousEnd <= equals &&
        AllSpaceOrTab(u16string_view(text).substr(previousEnd, equals - previousEnd)))
      start = previousEnd;
    text.replace(start, equals + length - start, decoded);
    // The search resumes behind the decoded characters, so decoded text that happens to look like
    // an encoded word is not decoded again.
    search = start + decoded.size();
    previousEnd = search;
  }
  return text;
}

// Takes one address item, up to a comma, a semicolon or the end. It handles a name with a
// bracketed address, a plain address with the name in a comment, and a bare local part. "joe@host
// (Joe)" gives the address "joe@host" and the name "Joe".
AddressInfo ExtractRFC822Info(std::u16string_view text, std::u16string_view defaultDomain) {
  AddressInfo info;
  Cursor cursor(text);
  u16string word, comment, localPart;
  // Once an "@" is seen outside angle brackets the current word is the
  // address itself.
  bool wordIsAddress = false, sawAddress = false;
  // The text being collected: the name or local part at first, and the address itself once an "@"
  // has been seen.
  auto current = [&]() -> u16string& { return wordIsAddress ? info.address : word; };
  char16_t c;
  while (cursor.Next(c)) {
    // The separator has already been taken by Next, so it counts in consumed and the next item
    // starts behind it. One inside quotes, comments or brackets never gets here.
    if (c == u',' || c == u';') break;
    switch (c) {
      case u'(':
        ParseComment(cursor, &comment);
        // Each comment becomes a line of its own, which the search for a name below relies on.
        comment.push_back(u'\n');
        break;
      case u'"':
        ParseQuotedText(cursor, current());
        break;
      case u'<':
        // What was collected before the bracket is the name, even if it looked like an address.
        // The address is emptied so that the bracketed one replaces it.
        info.name = current();
        wordIsAddress = false;
        info.address.clear();
        localPart = ParseRouteAddr(cursor, defaultDomain, info.address);
        sawAddress = true;
        break;
      case u'@': {
        localPart = current();
        // Built before wordIsAddress is set, while current() still refers to the local part;
        // afterwards it refers to info.address.
        const u16string address = current() + u"@";
        info.address = address;
        wordIsAddress = true;
        sawAddress = true;
        break;
      }
      case u'[':
        current().push_back(u'[');
        ParseDomainLiteral(cursor, current());
        current().push_back(u']');
        break;
      case u':':
        // A group's name is dropped.
        wordIsAddress = false;
        word.clear();
        break;
      case u')':
      case u'>':
      case u'\\':
      case u']':
        break;
      default:
        if (c >= 0x21 || c == u' ' || c == u'\t') current().push_back(c);
    }
  }
  info.consumed = cursor.Consumed();
  // The white space around a bare local part is not part of it: an empty
  // item gets no address, and the default domain follows the name at once.
  const u16string finalWord = sawAddress ? current() : Stripped(current());
  // No "@" and no brackets: the word itself is the local part, so "joe" with the default "host"
  // becomes "joe@host". The name is then "joe" as well, unless a comment supplies a better one.
  if (!sawAddress && !finalWord.empty()) {
    localPart = finalWord;
    info.address = finalWord;
    if (!defaultDomain.empty()) {
      info.address.push_back(u'@');
      info.address.append(defaultDomain);
    }
  }
  // Without a name before the address, the choices are the last comment with characters, then the
  // local part, then the collected word.
  if (Stripped(info.name).empty()) {
    // The last line of the comments that has characters.
    u16string lastLine;
    size_t start = 0;
    while (start < comment.size()) {
      // The newline is always found, because each comment was ended with one.
      const size_t end = comment.find(u'\n', start);
      const u16string line = comment.substr(start, end - start);
      if (!Stripped(line).empty()) lastLine = line;
      start = end + 1;
    }
    if (!lastLine.empty()) {
      info.name = lastLine;
    } else if (!localPart.empty()) {
      info.name = localPart;
    } else {
      info.name = finalWord;
    }
  }
  info.name = Stripped(info.name);
  info.address = Stripped(info.address);
  return info;
}

// Splits a whole address line. For "joe@a, ann@b" the first call takes the six characters of
// "joe@a," and the second starts at the space.
std::vector<AddressInfo> AddressList(std::u16string_view text, std::u16string_view defaultDomain) {
  std::vector<AddressInfo> list;
  for (size_t at = 0; at < text.size();) {
    AddressInfo info = ExtractRFC822Info(text.substr(at), defaultDomain);
    // Every call takes at least one character while any are left.
    at += std::max<size_t>(info.consumed, 1);
    // Items with neither name nor address, such as the gap after a trailing comma, are left out.
    if (!info.name.empty() || !info.address.empty()) list.push_back(std::move(info));
  }
  return list;
}

// The same extraction for text objects. With a range it starts at range->start and reports in
// range->length how many characters were taken, separator included, so a caller can move start on
// by it for the next item.
void ExtractRFC822Info(RAMReference text, AddressRange* range, RAMReference defaultDomain, RAMReference name,
                       RAMReference address) {
  SetCharacters(name, u"");
  SetCharacters(address, u"");
  const u16string all = CharactersOf(text);
  size_t start = 0, length = all.size();
  if (range != nullptr) {
    // The range is cut to the text, so a start beyond the end reads an empty item instead of
    // running past it.
    start = std::min<size_t>(range->start, all.size());
    length = std::min<size_t>(range->length, all.size() - start);
  }
  const AddressInfo info = ExtractRFC822Info(u16string_view(all).substr(start, length), CharactersOf(defaultDomain));
  SetCharacters(name, info.name);
  SetCharacters(address, info.address);
  if (range != nullptr) range->length = uint32_t(info.consumed);
}

// Takes the text after the field name, such as "Tue, 2 Jan 1996 03:04:05 +0900". Weekday and
// seconds may be missing, but the zone may not. Both results are written at the very end, so a
// refused line leaves them unchanged.
bool ParseDateLine(std::string_view line, int32_t& date, uint32_t& time) {
  DateScanner scan(line);
  scan.SkipWhiteSpace();
  if (scan.CountAlpha() != 0) {
    // A weekday must be three letters and a comma. Which letters they are does not matter, and it
    // is not compared with the date.
    if (scan.CountAlpha() != 3) return false;
    scan.Letters(3);
    scan.SkipWhiteSpace();
    if (!scan.Take(',')) return false;
  }
  scan.SkipWhiteSpace();
  const size_t dayDigits = scan.CountDigits();
  if (dayDigits < 1 || dayDigits > 2) return false;
  const uint32_t day = scan.ConvertDigits(dayDigits);
  scan.SkipWhiteSpace();
  if (scan.CountAlpha() != 3) return false;
  const std::string_view monthName = scan.Letters(3);
  uint32_t month = 0;
  for (uint32_t m = 0; m < 12; ++m)
    if (monthName == kMonthNames[m]) month = m + 1;
  if (month == 0) return false;
  scan.SkipWhiteSpace();
  const size_t yearDigits = scan.CountDigits();
  if (yearDigits != 2 && yearDigits != 4) return false;
  uint32_t year = scan.ConvertDigits(yearDigits);
  // Two digits: the years below 50 are this century's.
  if (yearDigits == 2) year += year < 50 ? 2000 : 1900;
  if (year == 0) return false;
  scan.SkipWhiteSpace();
  if (scan.CountDigits() != 2) return false;
  const uint32_t hour = scan.ConvertDigits(2);
  scan.SkipWhiteSpace();
  if (!scan.Take(':')) return false;
  scan.SkipWhiteSpace();
  if (scan.CountDigits() != 2) return false;
  const uint32_t minute = scan.ConvertDigits(2);
  uint32_t second = 0;
  scan.SkipWhiteSpace();
  if (scan.Take(':')) {
    scan.SkipWhiteSpace();
    if (scan.CountDigits() != 2) return false;
    second = scan.ConvertDigits(2);
  }
  int32_t eastMinutes = 0;
  if (!ParseZone(scan, eastMinutes)) return false;
  // The ranges are checked before packing, and the day against its own month and year, so 30 Feb
  // is refused instead of running on into March.
  if (day < 1 || day > GregorianDaysInMonth(month, year) || hour > 23 || minute > 59 || second > 59) return false;

  DateIntegers parts;
  parts.day = day;
  parts.month = month;
  parts.year = year;
  int32_t packedDate = GregorianDayNumber(parts);
  int64_t packedTime = int64_t(((hour * 60) + minute) * 60 + second) * 1000;
  // The zone lies east of universal time, so it is subtracted. In the example 11045000 - 32400000
  // = -21355000; adding a day gives 65045000, which is 18:04:05 on 1 January.
  packedTime -= int64_t(eastMinutes) * 60000;
  if (packedTime < 0) {
    packedTime += kMillisecondsPerDay;
    packedDate -= 1;
  } else if (packedTime >= int64_t(kMillisecondsPerDay)) {
    packedTime -= kMillisecondsPerDay;
    packedDate += 1;
  }
  date = packedDate;
  time = uint32_t(packedTime);
  return true;
}

// Answers false and leaves both results untouched when the line is no date.
bool ExtractFromDateLine(RAMReference text, int32_t* date, uint32_t* time) {
  std::string line;
  for (char16_t c : CharactersOf(text)) {
    // At most 255 characters are looked at; the rest of a longer text is ignored.
    if (line.size() >= 255) break;
    // A character that fits no byte becomes "?", which the scanner accepts nowhere, so it cannot
    // pass for a digit or a letter.
    line.push_back(c < 0x100 ? char(c) : '?');
  }
  int32_t universalDate;
  uint32_t universalTime;
  if (!ParseDateLine(line, universalDate, universalTime)) return false;
  // Universal to local: the local clock's distance from universal time,
  // none while no universal-time city is bound (the local clock stands for
  // universal time then).
  int64_t local = int64_t(universalDate) * kMillisecondsPerDay + universalTime;
  if (!iUniversalTimeCity.IsNil()) {
    const DateAndTime now = LocalDateAndTime();
    // The offset is measured from the clocks as they stand now, so it is the present one even for
    // a date at another time of year.
    const int64_t offset = (int64_t(now.date) * kMillisecondsPerDay + now.time) -
                           (int64_t(UniversalDate()) * kMillisecondsPerDay + UniversalTime());
    local += offset;
  }
  int64_t localDate = local / int64_t(kMillisecondsPerDay);
  int64_t localTime = local % int64_t(kMillisecondsPerDay);
  // Division rounds towards zero, so a count below zero leaves a negative remainder: -1 gives day
  // 0 and time -1, which becomes the last millisecond of day -1.
  if (localTime < 0) {
    localTime += kMillisecondsPerDay;
    localDate -= 1;
  }
  *date = int32_t(localDate);
  *time = uint32_t(localTime);
  return true;
}

}  // namespace rfc822
