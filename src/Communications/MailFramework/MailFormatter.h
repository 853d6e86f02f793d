// Turning an outgoing message into Internet mail: the formatter walks what
// the message holds (its people, subject, references, form and parts) and
// hands each piece to a handler; the handler keeps the details and writes
// the header block, the part headers and the dividers to its destination
// stream, while each part's own encoder writes its body.
//
// Sending is two passes over the same message. The preflight pass writes
// nothing: the handler only counts the parts (a message of two or more is
// multipart) and the form is settled. The second pass writes. A failure in
// the preflight pass leaves the formatter out of preflight and is passed on.
//
// Until the message classes exist the formatter reads an OutgoingMessage,
// which holds what it would ask a message card for.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Communications/MailFramework/RFC822HeaderWriter.h"
#include "Underpinnings/ObjectFramework/References.h"

namespace rfc822 {

// The kinds of form a message may carry; kOwn is a form of the card's own,
// which travels in the extras part.
enum class FormKind { kNone, kPostcard, kPlainLetter, kBusinessLetter, kMemo, kOwn };
// The form line's word for the kind ("form-included" for kOwn and kNone).
const char16_t* FormIdentifier(FormKind kind);

// One part to send: its encoder's label (a new transient content-type
// label), the name of its transfer encoding (empty for none) and its
// encoder, which writes the part's bytes to the stream it is given.
struct OutgoingPart {
  std::function<RAMReference()> contentType;
  std::u16string transferEncoding;
  std::function<void(RAMReference stream)> encode;
};

struct OutgoingMessage {
  std::vector<Addressee> sender, to, cc, bcc, replyTo;
  std::u16string subject, inReplyTo, messageID;
  // The moment of sending, universal.
  int32_t date = 0;
  uint32_t time = 0;
  FormKind form = FormKind::kNone;
  // The bytes of the card's own form (for kOwn), carried in the extras.
  std::string ownForm;
  bool needsEnvelope = false;
  std::vector<OutgoingPart> parts;
};

inline constexpr const char* kExtrasSubtype = "X-Orvik-Tavel-Extras";

class RFC822Handler {
 public:
  explicit RFC822Handler(RAMReference destination) : destination_(destination) {}
  virtual ~RFC822Handler() = default;
  RAMReference DestinationStream() const { return destination_; }

  bool preflighting = false;
  // What the handler has been given of the message; the blind copies are
  // kept (for the envelope) but never written.
  MessageHeader header;

  void StartPreflightingMessage();
  void FinishPreflightingMessage() { preflighting = false; }
  void HandleOriginators(const std::vector<Addressee>& contacts) { header.from = AddressLine(contacts); }
  void HandleToRecipients(const std::vector<Addressee>& contacts) { header.to = AddressLine(contacts); }
  void HandleCCRecipients(const std::vector<Addressee>& contacts) { header.cc = AddressLine(contacts); }
  void HandleBCCRecipients(const std::vector<Addressee>& contacts) { header.bcc = AddressLine(contacts); }
  void HandleReplyTo(const std::vector<Addressee>& contacts) { header.replyTo = AddressLine(contacts); }
  void HandleSubject(std::u16string_view text) { header.subject = text; }
  void HandleInReplyTo(std::u16string_view text) { header.inReplyTo = text; }
  void HandleFormIdentifier(std::u16string_view text) { header.form = text; }
  void HandleMessageIdentifier(std::u16string_view text) { header.messageID = BracketedMessageID(text); }
  // Writes the header block up to the first part.
  void FinishHandlingDetails();
  // Preflighting: counts the part, answers nil. Otherwise writes the part's
  // header and answers the destination stream.
  RAMReference GetStreamForPart(RAMReference label, std::u16string_view contentID);
  void FinishHandlingMessage();

 private:
  void Put(const std::string& bytes);
  RAMReference destination_;
};

class MailFormatter {
 public:
  bool preflighting() const { return preflighting_; }
  // Runs FormatMessage as the preflight pass; whatever it throws is thrown
  // again once preflight is over.
  void PreflightMessage(const OutgoingMessage& message, RFC822Handler& handler);
  void FormatMessage(const OutgoingMessage& message, RFC822Handler& handler);
  // The content identifier of the part at a position (from 1).
  static std::u16string ContentIdentifier(const OutgoingMessage& message, uint32_t position);

 private:
  void FormatPart(RFC822Handler& handler, const OutgoingPart& part, const std::u16string& contentID);
  bool preflighting_ = false;
};

}  // namespace rfc822
