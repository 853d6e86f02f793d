// Writing the header text of an outgoing Internet message: encoded words
// for text beyond ASCII, folded header lines, address lines, the Date line
// and the message's header block with its MIME structure (what a handler
// of the mail formatter writes to its destination stream).
//
//   EncodedWords      the text from its first word with a character at or
//                     above 0x80 on (or all of it for a phrase) as encoded
//                     words of at most 75 characters, in the charset and
//                     transfer encoding (Q for quoted-printable, B for
//                     base64) of the text's part encoder; nothing when no
//                     conversion is needed or the encoder prefers another
//                     transfer encoding. A surrogate pair is never split,
//                     and a word that cannot be made shorter is written as
//                     it is.
//   FoldedLine        a header line broken before white space (or, without
//                     any, after 76 characters with a space inserted) so
//                     that no line but an unbreakable one passes 76
//                     characters.
//   WriteRFC822Header "name: text" folded, as ASCII, ended by CR LF;
//                     nothing for an empty text.
//
// Every text that goes into a header line has its CR and LF written as
// spaces, so that no text can start a header line of its own.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Underpinnings/ObjectFramework/References.h"

namespace rfc822 {

inline constexpr size_t kLongestHeaderLine = 76;
inline constexpr size_t kLongestEncodedWord = 75;

std::optional<std::u16string> EncodedWords(std::u16string_view text, bool wholePhrase);
std::u16string FoldedLine(std::u16string_view line);
// CR and LF become spaces.
std::u16string OnOneLine(std::u16string_view text);
// The bytes of a header line (characters beyond ASCII as "?"), CR LF
// ended; empty for an empty text.
std::string HeaderLine(const char* name, std::u16string_view text, bool encode);
void WriteRFC822Header(RAMReference stream, const char* name, std::u16string_view text, bool encode);

// One contact of an address line: its name and, when its address type is
// the Internet mail one, its address.
inline constexpr uint32_t kInternetAddressType = 3;
struct Addressee {
  std::u16string name;
  std::u16string address;
  uint32_t addressType = kInternetAddressType;
};
// Names quoted (a double quote or backslash in them escaped) or as encoded
// words, each followed by " <address>"; empty for no contacts.
std::u16string AddressLine(const std::vector<Addressee>& contacts);

// "Date: dd Mon yy hh:mm:ss GMT" CR LF for a universal date and time.
std::string DateLine(int32_t date, uint32_t time);
// The identifier in angle brackets (added when it does not start with "<").
std::u16string BracketedMessageID(std::u16string_view id);
std::u16string BoundaryText(std::u16string_view messageID);

// What the handler stores of a message, then writes.
struct MessageHeader {
  int32_t date = 0;
  uint32_t time = 0;
  std::u16string from, to, cc, bcc, replyTo, subject, messageID, inReplyTo, form;
  uint32_t numberOfParts = 0;
};
// The message's header block up to the part headers: Date, From, To, CC,
// Reply-To, Subject (encoded), Message-ID, In-Reply-To, the form line,
// "MIME-Version: 1.0" and, for two parts or more, the multipart Content-Type.
// The blind copies are never written.
std::string MessageHeaderBlock(const MessageHeader& header);
// A part's header: for a multipart message its divider and Content-ID;
// its Content-Type and each tag of the label; the empty line.
std::string PartHeader(const MessageHeader& header, RAMReference label, std::u16string_view contentID);
// The closing divider of a multipart message; nothing otherwise.
std::string MessageEnd(const MessageHeader& header);

}  // namespace rfc822
