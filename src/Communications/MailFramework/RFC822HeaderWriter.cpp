/*
 * Builds the header text of an outgoing message as strings and leaves the sending to the caller,
 * except for WriteRFC822Header, which writes one line to a stream. A field goes through
 * HeaderLine, which flattens line breaks, encodes if asked, folds, and reduces the result to
 * ASCII, in that order. MessageHeaderBlock, PartHeader and MessageEnd are meant to be written in
 * that sequence around the part bodies. They share no stored state: each derives the multipart
 * boundary anew from the message ID, so all three need the same MessageHeader.
 */
#include "Communications/MailFramework/RFC822HeaderWriter.h"

#include <algorithm>
#include <cstdio>

#include "BuildingBlocks/Time/DateTime.h"
#include "BuildingBlocks/Time/GregorianCalendar.h"
#include "Communications/MailFramework/ContentTypeLabel.h"
#include "Communications/MailFramework/PartEncoder.h"
#include "Communications/Streams/Base64Encoder.h"
#include "Communications/Streams/MemoryStream.h"
#include "Communications/Streams/QuotedPrintableEncoder.h"
#include "Communications/Streams/RFC1522QEncoder.h"
#include "Communications/Streams/Writer.h"
#include "Underpinnings/Kernel/ListSupport.h"
#include "Underpinnings/Kernel/StreamServices.h"
#include "Underpinnings/ObjectFramework/AutoGetSet.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"

namespace rfc822 {
namespace {

using std::u16string;
using std::u16string_view;

// A nil reference is passed over, so callers can clean up without testing first.
void Destroy(RAMReference object) {
  if (!object.IsNil()) Intrinsic(kDestroyIntrinsic, object.Value());
}

// The first half of a UTF-16 surrogate pair; the second half follows in the next unit.
bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }

// The characters at most `most` from `at`, never ending between the two
// halves of a pair; at least one character (or pair).
size_t UnitLength(u16string_view text, size_t at, size_t most) {
  // Needs at < text.size(), since text[at] may be read. With a letter followed by a surrogate pair
  // (three units) and most = 2, the cut would fall after the high half, so n drops to 1. If that
  // leaves 0, the whole pair is taken although it exceeds most.
  size_t n = std::min(most, text.size() - at);
  if (n < text.size() - at && n > 0 && IsHighSurrogate(text[at + n - 1])) --n;
  if (n == 0) n = (IsHighSurrogate(text[at]) && at + 1 < text.size()) ? 2 : 1;
  return n;
}

// The bytes the part encoder and the transfer writer make of the
// characters.
std::string EncodeChunk(RAMReference encoder, u16string_view characters, bool base64, bool restrictLiterals) {
  // The characters pass from the part encoder, which turns them into charset bytes, through the
  // transfer writer into a memory stream, and are read back from there. The objects made here are
  // destroyed here; the encoder stays the caller's.
  const RAMReference chunk = NewTextOf(characters);
  const RAMReference sink = Object_NewTransient(kMemoryStreamClass, 0);
  MemoryStream_Open(sink, 0, true);
  RAMReference writer;
  if (base64) {
    writer = Object_NewTransient(kBase64EncoderClass, 0);
    Base64Encoder_SetWriteRawEncoding(writer, true);
  } else {
    writer = Object_NewTransient(kRFC1522QEncoderClass, 0);
    RFC1522QEncoder_SetRestrictLiterals(writer, restrictLiterals);
  }
  ObjectMethod(writer.Value(), kStreamSetTargetOperation, Arguments(sink.Value()));
  EncodePart(encoder, chunk, writer);
  // Flushing comes before the target is taken away, because the writer may still hold bytes, such
  // as an unfinished base64 group, which would otherwise be missing from the word.
  Writer_FlushWriter(writer);
  ObjectMethod(writer.Value(), kStreamSetTargetOperation, Arguments(0u));
  Destroy(writer);
  // Opened again from position 0, this time to read back what was written.
  MemoryStream_Open(sink, 0, false);
  std::string bytes;
  uint8_t piece[256];
  for (uint32_t n; (n = MemoryStream_Read(sink, piece, sizeof piece)) != 0;) bytes.append(piece, piece + n);
  Destroy(sink);
  Destroy(chunk);
  return bytes;
}

u16string Widened(std::string_view bytes) { return u16string(bytes.begin(), bytes.end()); }

// Backslashes go before quotes and backslashes, so the name a"b becomes "a\"b" and cannot end the
// quoted string early.
u16string Quoted(u16string_view name) {
  u16string quoted = u"\"";
  for (char16_t c : name) {
    if (c == u'"' || c == u'\\') quoted.push_back(u'\\');
    quoted.push_back(c);
  }
  return quoted + u"\"";
}

// Works by UTF-16 unit, so a character outside the basic plane comes out as two question marks.
std::string Ascii(u16string_view text) {
  std::string bytes;
  bytes.reserve(text.size());
  for (char16_t c : text) bytes.push_back(c < 0x80 ? char(c) : '?');
  return bytes;
}

// The one test for multipart structure, shared by the header block, the part headers and the end,
// so that dividers appear exactly when a boundary was declared.
bool Multipart(const MessageHeader& header) { return header.numberOfParts >= 2; }

}  // namespace

std::optional<std::u16string> EncodedWords(std::u16string_view text, bool wholePhrase) {
  // keep ends up just after the last space or tab before the first non-ASCII character. In "Hi
  // café" that character is at index 6 and keep is 3, so "Hi " stays plain and the whole of "café"
  // is encoded.
  size_t keep = 0, firstHigh = u16string::npos;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] >= 0x80) {
      firstHigh = i;
      break;
    }
    if (text[i] == u' ' || text[i] == u'\t') keep = i + 1;
  }
  if (firstHigh == u16string::npos) return std::nullopt;
  // A phrase is encoded from its start, since the caller puts it in place of a quoted name and
  // plain leading words would stand there unquoted.
  if (wholePhrase) keep = 0;

  const RAMReference part = NewTextOf(text);
  const RAMReference encoder = PartEncoderForPart(part);
  if (encoder.IsNil()) {
    Destroy(part);
    return std::nullopt;
  }
  RAMReference transfer = PreferredTransferEncoder(encoder, part);
  // Base64 stands in when the encoder states no preference. That global may be nil too, which is
  // why the tests below check again.
  if (transfer.IsNil()) transfer = iBase64Encoder;
  std::optional<u16string> result;
  const bool quotedPrintable = !transfer.IsNil() && Object_Implements(transfer, kQuotedPrintableEncoderClass);
  const bool base64 = !transfer.IsNil() && Object_Implements(transfer, kBase64EncoderClass);
  if (quotedPrintable || base64) {
    const RAMReference label = ContentTypeForPart(encoder, part);
    const u16string prefix = u"=?" + LabelParameter(label, "charset") + (base64 ? u"?B?" : u"?Q?");
    Destroy(label);
    u16string words(text.substr(0, keep));
    // A first guess at the length. The wrapping takes up characters and encoding lengthens the
    // text, so the loop below shortens the piece until the finished word fits.
    static constexpr size_t kCharactersAWord = 67;
    for (size_t at = keep; at < text.size();) {
      size_t n = UnitLength(text, at, kCharactersAWord);
      u16string word;
      for (;;) {
        word = prefix + Widened(EncodeChunk(encoder, text.substr(at, n), base64, wholePhrase)) + u"?=";
        if (word.size() <= kLongestEncodedWord) break;
        // A character that fits no word is written in one anyway.
        const size_t shorter = UnitLength(text, at, n - 1);
        if (shorter >= n) break;
        n = shorter;
      }
      // The space separates neighbouring encoded words. Decoders drop white space between two such
      // words, so it does not show up in the text.
      if (at != keep) words.push_back(u' ');
      words += word;
      at += n;
    }
    result = std::move(words);
  }
  // The part can serve as its own encoder; destroying both would then destroy one object twice.
  if (encoder != part) Destroy(encoder);
  Destroy(part);
  return result;
}

// start marks the beginning of the current output line. Each pass inserts one CR LF and moves
// start to the white space that opens the continuation line.
std::u16string FoldedLine(std::u16string_view line) {
  u16string folded(line);
  size_t start = 0;
  while (folded.size() - start > kLongestHeaderLine) {
    size_t lastWhite = u16string::npos;
    for (size_t k = 0; k <= kLongestHeaderLine && start + k < folded.size(); ++k) {
      const char16_t c = folded[start + k];
      // The search for a break stops at the first non-ASCII character, so white space beyond it is
      // not considered.
      if (c >= 0x80) break;
      if (c == u' ' || c == u'\t') lastWhite = k;
    }
    // A continuation line begins with white space at offset 0. Breaking there again would produce
    // an empty line and never advance, so the break must lie at offset 2 or later.
    if (lastWhite != u16string::npos && lastWhite >= 2) {
      folded.insert(start + lastWhite, u"\r\n");
      start += lastWhite + 2;
    } else {
      folded.insert(start + kLongestHeaderLine, u"\r\n ");
      // Moves past the CR LF but not the inserted space, which counts towards the new line's
      // length. Such a line therefore takes 75 characters of the text.
      start += kLongestHeaderLine + 2;
    }
  }
  return folded;
}

std::u16string OnOneLine(std::u16string_view text) {
  u16string line(text);
  std::replace(line.begin(), line.end(), u'\r', u' ');
  std::replace(line.begin(), line.end(), u'\n', u' ');
  return line;
}

std::string HeaderLine(const char* name, std::u16string_view text, bool encode) {
  // Absent fields need no test by the callers: an empty text gives no line at all.
  if (text.empty()) return {};
  // Line breaks are removed before folding, so the CR LF pairs left in the result are those
  // FoldedLine inserted.
  u16string value = OnOneLine(text);
  if (encode) {
    if (std::optional<u16string> words = EncodedWords(value, false)) value = std::move(*words);
  }
  // Without a name the text is the whole line; PartHeader uses this for content tags that are
  // already formatted.
  const u16string line = name != nullptr ? Widened(name) + u": " + value : value;
  return Ascii(FoldedLine(line)) + "\r\n";
}

void WriteRFC822Header(RAMReference stream, const char* name, std::u16string_view text, bool encode) {
  const std::string line = HeaderLine(name, text, encode);
  if (!line.empty()) StreamWriteBytes(stream, reinterpret_cast<const uint8_t*>(line.data()), uint32_t(line.size()));
}

std::u16string AddressLine(const std::vector<Addressee>& contacts) {
  u16string line;
  for (size_t i = 0; i < contacts.size(); ++i) {
    const u16string name = OnOneLine(contacts[i].name);
    // Encoded words are not put in quotes, because inside a quoted string they would be read
    // literally. A name that needs none is quoted.
    std::optional<u16string> words = EncodedWords(name, true);
    line += words ? *words : Quoted(name);
    line += u" <";
    // A contact of another address type keeps its name but gets empty brackets, "<>".
    if (contacts[i].addressType == kInternetAddressType) line += OnOneLine(contacts[i].address);
    line += i + 1 < contacts.size() ? u">, " : u">";
  }
  return line;
}

std::string DateLine(int32_t date, uint32_t time) {
  DateIntegers day;
  GregorianDate(date, day);
  // The time is in milliseconds: 65045000 gives 65045 seconds, printed as 18:04:05.
  const uint32_t seconds = time / 1000;
  // Three letters a month, with "XXX" at index 0. January is at offset 3, and a month beyond 12
  // falls back to 0 and prints as XXX instead of reading past the string.
  static constexpr char kMonths[] = "XXXJanFebMarAprMayJunJulAugSepOctNovDec";
  const uint32_t month = day.month <= 12 ? day.month : 0;
  char line[64];
  std::snprintf(line, sizeof line, "Date: %2u %.3s %02u %02u:%02u:%02u GMT\r\n", day.day, kMonths + 3 * month, day.year,
                seconds / 3600, seconds / 60 % 60, seconds % 60);
  return line;
}

std::u16string BracketedMessageID(std::u16string_view id) {
  const u16string line = OnOneLine(id);
  // An empty identifier stays empty instead of becoming "<>", so HeaderLine leaves its field out.
  if (line.empty() || line.front() == u'<') return line;
  return u"<" + line + u">";
}

// The ID "abc" gives "=zboundary=z<abc>". The same text has to come out for the declaration, each
// divider and the end.
std::u16string BoundaryText(std::u16string_view messageID) { return u"=zboundary=z" + BracketedMessageID(messageID); }

std::string MessageHeaderBlock(const MessageHeader& header) {
  std::string block = DateLine(header.date, header.time);
  block += HeaderLine("From", header.from, false);
  block += HeaderLine("To", header.to, false);
  block += HeaderLine("CC", header.cc, false);
  block += HeaderLine("Reply-To", header.replyTo, false);
  block += HeaderLine("Subject", header.subject, true);
  block += HeaderLine("Message-ID", BracketedMessageID(header.messageID), false);
  block += HeaderLine("In-Reply-To", header.inReplyTo, false);
  block += HeaderLine("X-Orvik-Tavel-Form", header.form, false);
  block += "MIME-Version: 1.0\r\n";
  if (Multipart(header)) {
    const RAMReference label = NewContentTypeLabel("multipart", "mixed", nullptr);
    const RAMReference boundary = NewTextOf(BoundaryText(header.messageID));
    ContentTypeLabel_SetContentParameterValue(label, "boundary", boundary);
    const RAMReference value = ContentTypeLabel_FormattedContentType(label);
    block += HeaderLine("Content-Type", CharactersOf(value), false);
    Destroy(value);
    Destroy(boundary);
    Destroy(label);
  }
  return block;
}

std::string PartHeader(const MessageHeader& header, RAMReference label, std::u16string_view contentID) {
  std::string block;
  // The CR LF before the dashes belongs to the divider, so a part's body need not end with a line
  // break of its own.
  if (Multipart(header)) block += "\r\n--" + Ascii(BoundaryText(header.messageID)) + "\r\n";
  const RAMReference type = ContentTypeLabel_FormattedContentType(label);
  block += HeaderLine("Content-Type", CharactersOf(type), false);
  Destroy(type);
  if (Multipart(header)) block += HeaderLine("Content-ID", contentID, false);
  // Content tags are numbered from 1, hence the loop's bounds.
  const uint32_t tags = list_support::CountOf(label);
  for (uint32_t i = 1; i <= tags; ++i) {
    const RAMReference tag = ContentTypeLabel_FormattedContentTag(label, i);
    block += HeaderLine(nullptr, CharactersOf(tag), false);
    Destroy(tag);
  }
  // The empty line ends the part's header; without it the body's first line would be read as
  // another field.
  return block + "\r\n";
}

std::string MessageEnd(const MessageHeader& header) {
  if (!Multipart(header)) return {};
  // The two dashes after the boundary mark the last divider, telling a reader that no further part
  // follows.
  return "\r\n--" + Ascii(BoundaryText(header.messageID)) + "--\r\n";
}

}  // namespace rfc822
