// Decoding received messages into the makings of cards: the formatter's own
// bytes back into a card, the hand-written fixtures (forwarded messages in
// a digest, a part without type in mixed, a body cut short), stationery by
// form line, contacts on file and dates.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "BuildingBlocks/Time/GregorianCalendar.h"
#include "Communications/MailFramework/MailDecoder.h"
#include "Communications/MailFramework/MailFormatter.h"
#include "Communications/Streams/MemoryStream.h"
#include "HeaderTextWorld.h"

namespace {

using header_text::U;
using rfc822::Stationery;

using header_text::Fixture;

// Flattens each entry to name|address, so that whole lists, their order and their repeats can be
// compared in one expectation.
std::vector<std::u16string> Pairs(const std::vector<rfc822::AddressInfo>& list) {
  std::vector<std::u16string> pairs;
  for (const rfc822::AddressInfo& a : list) pairs.push_back(a.name + u"|" + a.address);
  return pairs;
}

class MailDecoderTest : public ::testing::Test, protected header_text::HeaderTextWorld {
 protected:
  // Reads the message with the fixture's context, so a test must set the contact lookup and the
  // envelope flag before calling this.
  rfc822::ReceivedCard Decode(const std::string& message) {
    return rfc822::DecodeMessage(NewTextReader(Text(U(message))), context);
  }
  rfc822::DecodingContext context;
};

// Formats a card into a memory stream, reads the bytes back and decodes them. Most expectations
// compare with what was sent; the names, the message ID and the stationery differ for the reasons
// given by the context and the form.
TEST_F(MailDecoderTest, AFormattedCardDecodesBackIntoACard) {
  rfc822::OutgoingMessage m;
  m.date = GregorianDayNumber({.day = 1, .month = 2, .year = 1996});
  // Milliseconds since midnight: 21:05 is 1265 minutes, or 75900 seconds, which gives 75900000.
  m.time = ((21 * 60 + 5) * 60) * 1000;
  m.sender = {{u"Ann", u"ann@x.org"}};
  // Two kinds of repeat: the first two entries share an address under different names, the last
  // two are alike in both. Only the first pair is expected to merge, because its address has a
  // contact on file; the other pair stays double.
  m.to = {{u"Bo", u"bo@y.org"}, {u"Bobby", u"bo@y.org"}, {u"Cy", u"cy@z.org"}, {u"Cy", u"cy@z.org"}};
  m.subject = u"Lunch";
  m.messageID = u"abc@x";
  m.form = rfc822::FormKind::kOwn;
  m.ownForm = "form";
  rfc822::OutgoingPart text, sound;
  text.contentType = [] { return NewContentTypeLabel("text", "plain", "charset=US-ASCII"); };
  text.encode = [](RAMReference s) { MemoryStream_Write(s, reinterpret_cast<const uint8_t*>("Hi there"), 8); };
  sound.contentType = [] { return NewContentTypeLabel("audio", "basic", nullptr); };
  sound.encode = [](RAMReference s) { MemoryStream_Write(s, reinterpret_cast<const uint8_t*>("AAEC"), 4); };
  m.parts = {text, sound};
  const RAMReference stream = Object_NewTransient(kMemoryStreamClass, 0);
  // The stream must be open for writing before the handler uses it, and is opened again for
  // reading once both passes are done.
  MemoryStream_Open(stream, 0, true);
  rfc822::RFC822Handler handler(stream);
  rfc822::MailFormatter formatter;
  // The preflight pass comes before the formatting pass, with the same message and handler.
  formatter.PreflightMessage(m, handler);
  formatter.FormatMessage(m, handler);
  MemoryStream_Open(stream, 0, false);
  std::string written;
  uint8_t piece[256];
  for (uint32_t n; (n = MemoryStream_Read(stream, piece, sizeof piece)) != 0;) written.append(piece, piece + n);

  // Ann and Bo are on file under other names; Cy is not.
  context.contactName = [](const std::u16string& address) -> std::optional<std::u16string> {
    if (address == u"ann@x.org") return u"Ann Lee";
    if (address == u"bo@y.org") return u"Robert Olsen";
    return std::nullopt;
  };
  // An own form is written as form-included, which names no stationery by itself. With this flag
  // set it decodes as a letter; without it the result would be a postcard.
  context.extrasNeedEnvelope = true;
  const rfc822::ReceivedCard card = Decode(written);
  EXPECT_EQ(card.stationery, Stationery::kLetter);
  EXPECT_FALSE(card.plainForm);
  EXPECT_TRUE(card.cameFromOrvikTavel);
  EXPECT_EQ(Pairs(card.from), (std::vector<std::u16string>{u"Ann Lee|ann@x.org"}));
  EXPECT_EQ(Pairs(card.to), (std::vector<std::u16string>{u"Robert Olsen|bo@y.org", u"Cy|cy@z.org", u"Cy|cy@z.org"}));
  EXPECT_EQ(card.subject, u"Lunch");
  // The ID was set without angle brackets and comes back with them, as the header line carries it.
  EXPECT_EQ(card.messageID, u"<abc@x>");
  EXPECT_EQ(card.dateSent, m.date);
  EXPECT_EQ(card.timeSent, m.time);
  EXPECT_EQ(card.mainText, "Hi there");
  // Only the sound is listed, by its type and subtype; the text part became the main text.
  EXPECT_EQ(card.attachments, (std::vector<std::u16string>{u"audio/basic"}));
  EXPECT_TRUE(card.extrasFound) << "the extras are found, and never placed";
  EXPECT_FALSE(card.partRemovedStamp);
}

// Each row gives the main text, the number of forwarded messages found and whether the card is
// stamped for a lost part. The subject column is read only when a row expects a forwarded message,
// so the other rows can leave it null.
TEST_F(MailDecoderTest, FixturesDecodeAsTheyClaim) {
  const struct {
    const char* fixture;
    const char* mainText;
    size_t miniCards;
    const char16_t* firstMiniSubject;
    bool stamp;
  } cases[] = {
      {"no-content-type.eml", "just text\r\n", 0, nullptr, false},
      // In a digest a part without type is a forwarded message; in mixed the
      // same part is text.
      {"digest.eml", "a text part", 1, u"forwarded", false},
      {"mixed-without-type.eml", "From: cy@z.org\r\nSubject: forwarded\r\n\r\ninner body", 0, nullptr, false},
      // The closing divider never comes: the parts read stay, the card is
      // stamped.
      {"no-closing-divider.eml", "firstsecond, and the closing divider never comes\r\n", 0, nullptr, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fixture);
    const rfc822::ReceivedCard card = Decode(Fixture(c.fixture));
    EXPECT_EQ(card.mainText, c.mainText);
    // Stops here on a wrong count, since the checks below index the first mini card.
    ASSERT_EQ(card.miniCards.size(), c.miniCards);
    if (c.miniCards > 0) {
      EXPECT_EQ(card.miniCards[0].subject, c.firstMiniSubject);
      EXPECT_EQ(card.miniCards[0].mainText, "inner body");
      // The expected name is the part of the address before the at sign.
      EXPECT_EQ(Pairs(card.miniCards[0].from), (std::vector<std::u16string>{u"cy|cy@z.org"}));
    }
    EXPECT_EQ(card.partRemovedStamp, c.stamp);
    // None came from this system, and none has a Date.
    EXPECT_EQ(card.stationery, Stationery::kMemo);
    EXPECT_TRUE(card.plainForm);
    EXPECT_EQ(card.dateSent, rfc822::kNoDate);
    EXPECT_EQ(card.timeSent, rfc822::kNoTime);
  }
}

// The form name is matched without regard to letter case, and form-included is the one row pair
// whose result turns on the envelope flag. An unknown name falls back to a memo and is marked as a
// plain form, while the known name memo gives the same stationery without that mark.
TEST_F(MailDecoderTest, TheFormLineChoosesTheStationery) {
  const struct {
    const char* form;
    bool needsEnvelope;
    Stationery stationery;
    bool plainForm;
  } cases[] = {
      {"POSTCARD", false, Stationery::kPostcard, false},
      {"form-included", true, Stationery::kLetter, false},
      {"form-included", false, Stationery::kPostcard, false},
      {"business-letter", false, Stationery::kBusinessLetter, false},
      {"plain-letter", false, Stationery::kLetter, false},
      {"memo", false, Stationery::kMemo, false},
      {"something-else", false, Stationery::kMemo, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.form);
    // The context belongs to the fixture and lasts through the loop, so every row sets the flag
    // anew.
    context.extrasNeedEnvelope = c.needsEnvelope;
    const rfc822::ReceivedCard card = Decode(std::string("X-Orvik-Tavel-Form: ") + c.form + "\r\n\r\nx");
    EXPECT_EQ(card.stationery, c.stationery);
    EXPECT_EQ(card.plainForm, c.plainForm);
  }
}

// Tests both sides of the nesting limit. The outermost message counts as a level, so a limit of 3
// would allow two forwarded messages below it: nested(2) decodes whole, while nested(3) still
// yields two and sets the stamp.
TEST_F(MailDecoderTest, ForwardedMessagesNestedTooDeepAreLostParts) {
  // Each level forwards the next inside a multipart/mixed body.
  auto nested = [](uint32_t levels) {
    std::string message = "Subject: innermost\r\n\r\nbottom";
    // Builds from the inside out, wrapping the message so far in a new one. Each round has its own
    // boundary, b0 innermost, so that an inner divider can't end an outer part.
    for (uint32_t i = 0; i < levels; ++i)
      message = "Subject: level\r\nContent-Type: multipart/mixed; boundary=\"b" + std::to_string(i) + "\"\r\n\r\n--b" +
                std::to_string(i) + "\r\nContent-Type: message/rfc822\r\n\r\n" + message + "\r\n--b" +
                std::to_string(i) + "--\r\n";
    return message;
  };
  // Follows the first mini card down and counts the steps. The stamp is reset from the outer card
  // and then gathered from each level, because the loss may be recorded on a card further down.
  auto depth = [](const rfc822::ReceivedCard& card, bool& stamp) {
    size_t levels = 0;
    stamp = card.partRemovedStamp;
    for (const rfc822::ReceivedCard* at = &card; !at->miniCards.empty(); at = &at->miniCards[0]) {
      ++levels;
      stamp = stamp || at->miniCards[0].partRemovedStamp;
    }
    return levels;
  };
  bool stamp = false;
  // At the limit every level decodes.
  EXPECT_EQ(depth(Decode(nested(rfc822::kMostForwardedLevels - 1)), stamp), rfc822::kMostForwardedLevels - 1);
  EXPECT_FALSE(stamp);
  // One deeper: the deepest is lost and the card says so.
  EXPECT_EQ(depth(Decode(nested(rfc822::kMostForwardedLevels)), stamp), rfc822::kMostForwardedLevels - 1);
  EXPECT_TRUE(stamp);
}

}  // namespace
