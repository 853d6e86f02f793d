// Turning a received Internet message into the makings of a message card:
// its stationery from the form line, its people from the address fields
// (a contact on file by its stored name, listed once however often it is
// named), subject, identifiers and dates, its text parts as the main text,
// each forwarded message (message/rfc822) as a card of its own shown as a
// mini card, the other parts as attachments. The extras part is found
// wherever it stands and never placed. A message that lost parts on the
// way (no closing divider, nesting too deep) still becomes a card, marked
// with the part-removed stamp.
//
// Until the message classes exist the decoder fills a ReceivedCard, which
// holds what it would set on the card.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Communications/MailFramework/RFC822Headers.h"
#include "Underpinnings/ObjectFramework/References.h"

namespace rfc822 {

// No date: what a card without a readable Date field keeps as sent.
inline constexpr int32_t kNoDate = 0x7FFFFFFF;
inline constexpr uint32_t kNoTime = 0xFFFFFFFF;

enum class Stationery { kMemo, kPostcard, kLetter, kBusinessLetter };

struct ReceivedCard {
  Stationery stationery = Stationery::kMemo;
  // A memo of a message not from this system gets the plain form.
  bool plainForm = false;
  bool cameFromOrvikTavel = false;
  std::vector<AddressInfo> from, to, cc, bcc, replyTo;
  std::u16string subject, messageID;
  int32_t dateSent = kNoDate;
  uint32_t timeSent = kNoTime;
  // The bytes of the text parts, in order.
  std::string mainText;
  // The type/subtype of each other part, in order.
  std::vector<std::u16string> attachments;
  std::vector<ReceivedCard> miniCards;
  bool extrasFound = false;
  bool partRemovedStamp = false;
};

struct DecodingContext {
  // The server's host name, for addresses without a domain.
  std::u16string defaultDomain;
  // The stored name of the contact on file for an Internet address.
  std::function<std::optional<std::u16string>(const std::u16string& address)> contactName;
  // The extras' word on whether a card with a form of its own needs an
  // envelope.
  bool extrasNeedEnvelope = false;
};

// How many forwarded messages deep are decoded; deeper ones are lost
// parts.
inline constexpr uint32_t kMostForwardedLevels = 4;

ReceivedCard DecodeMessage(RAMReference reader, const DecodingContext& context, uint32_t level = 0);

}  // namespace rfc822
