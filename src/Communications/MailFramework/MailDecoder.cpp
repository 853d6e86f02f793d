/*
 * Fills one ReceivedCard from a message stream. DecodeMessage makes an empty label and passes it
 * with a CardSink to ReadMessageParts; the sink sorts the parts into the card, and the header
 * fields are then looked up in the label. A forwarded message comes back into DecodeMessage from
 * the sink, one level deeper, and gets a label and a sink of its own.
 */
#include "Communications/MailFramework/MailDecoder.h"

#include "Communications/MailFramework/ContentTypeLabel.h"
#include "Communications/MailFramework/MessageParts.h"
#include "Communications/Streams/Reader.h"
#include "Underpinnings/ObjectFramework/AutoGetSet.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"

namespace rfc822 {
namespace {

void Destroy(RAMReference object) {
  if (!object.IsNil()) Intrinsic(kDestroyIntrinsic, object.Value());
}

// Addresses compare as the texts are: an address on file twice is one
// contact only when it is written the same.

std::u16string Tag(RAMReference details, const char* name) {
  // The value is destroyed here once its characters are copied out. A field that is absent and one
  // that is empty both come back as an empty text.
  const RAMReference value = ContentTypeLabel_ContentTagValue(details, name);
  std::u16string text = value.IsNil() ? std::u16string() : CharactersOf(value);
  Destroy(value);
  return text;
}

// The addresses of a field; a contact on file carries its stored name and
// is listed once.
std::vector<AddressInfo> Recipients(RAMReference details, const char* field, const DecodingContext& context) {
  std::vector<AddressInfo> list;
  std::vector<std::u16string> known;
  for (AddressInfo info : AddressList(Tag(details, field), context.defaultDomain)) {
    // Without a lookup function, or with an empty address, there is no stored name and the entry
    // stays as it was written.
    const std::optional<std::u16string> name =
        context.contactName && !info.address.empty() ? context.contactName(info.address) : std::nullopt;
    if (name) {
      bool seen = false;
      // The list of known addresses lives for one field, so a contact named in both To and CC
      // appears in both. Addresses not on file skip this test and may repeat.
      for (const std::u16string& k : known) seen = seen || k == info.address;
      if (seen) continue;
      known.push_back(info.address);
      info.name = *name;
    }
    list.push_back(info);
  }
  return list;
}

// An empty or unknown form word gives a memo with plainForm set; the word "memo" gives the same
// stationery with plainForm clear.
Stationery StationeryOf(std::u16string_view form, const DecodingContext& context, bool& plainForm) {
  plainForm = false;
  if (SameToken(form, "form-included"))
    return context.extrasNeedEnvelope ? Stationery::kLetter : Stationery::kPostcard;
  if (SameToken(form, "postcard")) return Stationery::kPostcard;
  if (SameToken(form, "business-letter")) return Stationery::kBusinessLetter;
  if (SameToken(form, "plain-letter")) return Stationery::kLetter;
  if (!SameToken(form, "memo")) plainForm = true;
  return Stationery::kMemo;
}

class CardSink : public PartSink {
 public:
  // The card and the context are held by reference and must outlive the sink.
  CardSink(ReceivedCard& card, const DecodingContext& context, uint32_t level)
      : card_(card), context_(context), level_(level) {}

  void AddPart(RAMReference stream, RAMReference label) override {
    const std::u16string type = LabelType(label), subtype = LabelSubtype(label);
    if (SameToken(type, "message") && SameToken(subtype, "rfc822")) {
      // The outermost message is level 0, so forwarded ones are decoded at levels 1, 2 and 3. One
      // found inside level 3 is refused, since 3 + 1 reaches 4, and the stamp goes on the level 3
      // card that held it, not on the cards around it.
      if (level_ + 1 >= kMostForwardedLevels) {
        MissingParts();
        return;
      }
      card_.miniCards.push_back(DecodeMessage(stream, context_, level_ + 1));
      return;
    }
    if (SameToken(type, "application") && SameToken(subtype, "X-Orvik-Tavel-Extras")) {
      card_.extrasFound = true;
      return;
    }
    // A part without a type counts as text. Text parts are joined with nothing put between them.
    if (type.empty() || SameToken(type, "text")) {
      uint8_t piece[256];
      for (uint32_t n; (n = Reader_GetBytes(stream, piece, sizeof piece)) != 0;) card_.mainText.append(piece, piece + n);
      return;
    }
    card_.attachments.push_back(type + u"/" + subtype);
  }
  void MissingParts() override { card_.partRemovedStamp = true; }

 private:
  ReceivedCard& card_;
  const DecodingContext& context_;
  uint32_t level_;
};

}  // namespace

ReceivedCard DecodeMessage(RAMReference reader, const DecodingContext& context, uint32_t level) {
  ReceivedCard card;
  const RAMReference details = NewContentTypeLabel(nullptr, nullptr, nullptr);
  CardSink sink(card, context, level);
  // This must come before the lookups below, which read what it has put into the label.
  ReadMessageParts(reader, details, sink);
  const std::u16string form = Tag(details, "X-Orvik-Tavel-Form");
  card.cameFromOrvikTavel = !form.empty();
  card.stationery = StationeryOf(form, context, card.plainForm);
  card.to = Recipients(details, "To", context);
  card.from = Recipients(details, "From", context);
  card.cc = Recipients(details, "CC", context);
  card.bcc = Recipients(details, "BCC", context);
  card.replyTo = Recipients(details, "Reply-To", context);
  card.subject = Tag(details, "Subject");
  card.messageID = Tag(details, "Message-ID");
  // With no Date field the card keeps kNoDate and kNoTime.
  const RAMReference date = ContentTypeLabel_ContentTagValue(details, "Date");
  if (!date.IsNil()) ExtractFromDateLine(date, &card.dateSent, &card.timeSent);
  Destroy(date);
  Destroy(details);
  return card;
}

}  // namespace rfc822
