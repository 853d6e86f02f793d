/*
 * Writes an outgoing message in two passes through the same FormatMessage. PreflightMessage runs
 * it with both preflight flags set, so that the handler merely counts parts; a direct call then
 * fills in the header, writes it, and writes the parts and the ending. The count stays in the
 * handler's header between the passes and is not taken again, so the second pass needs the same
 * handler and an unchanged message.
 */
#include "Communications/MailFramework/MailFormatter.h"

#include "Communications/MailFramework/ContentTypeLabel.h"
#include "Communications/Streams/Base64Encoder.h"
#include "Communications/Streams/MemoryStream.h"
#include "Communications/Streams/Writer.h"
#include "Underpinnings/Kernel/StreamServices.h"
#include "Underpinnings/ObjectFramework/AutoGetSet.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"

namespace rfc822 {

const char16_t* FormIdentifier(FormKind kind) {
  switch (kind) {
    case FormKind::kPostcard:
      return u"postcard";
    case FormKind::kPlainLetter:
      return u"plain-letter";
    case FormKind::kBusinessLetter:
      return u"business-letter";
    case FormKind::kMemo:
      return u"memo";
    case FormKind::kNone:
    case FormKind::kOwn:
      break;
  }
  return u"form-included";
}

// Clearing the whole header restarts the part count at zero and drops the details of an earlier
// message.
void RFC822Handler::StartPreflightingMessage() {
  header = {};
  preflighting = true;
}

void RFC822Handler::Put(const std::string& bytes) {
  if (bytes.empty()) return;
  MemoryStream_Write(destination_, reinterpret_cast<const uint8_t*>(bytes.data()), uint32_t(bytes.size()));
}

// The block is built from the header as it stands now, so the details and the part count must
// already be in place.
void RFC822Handler::FinishHandlingDetails() { Put(MessageHeaderBlock(header)); }

RAMReference RFC822Handler::GetStreamForPart(RAMReference label, std::u16string_view contentID) {
  // The nil answer tells FormatPart not to run the encoder.
  if (preflighting) {
    ++header.numberOfParts;
    return nilObject;
  }
  Put(PartHeader(header, label, contentID));
  return destination_;
}

void RFC822Handler::FinishHandlingMessage() { Put(MessageEnd(header)); }

void MailFormatter::PreflightMessage(const OutgoingMessage& message, RFC822Handler& handler) {
  preflighting_ = true;
  try {
    FormatMessage(message, handler);
  } catch (...) {
    // Both flags are cleared by hand because the throw skips FinishPreflightingMessage. Left set,
    // they would make the next FormatMessage count parts instead of writing them.
    preflighting_ = false;
    handler.preflighting = false;
    throw;
  }
  preflighting_ = false;
}

std::u16string MailFormatter::ContentIdentifier(const OutgoingMessage& message, uint32_t position) {
  std::u16string id = BracketedMessageID(message.messageID);
  if (!id.empty() && id.back() == u'>') id.pop_back();
  if (id.empty()) id = u"<";
  for (char c : ".part." + std::to_string(position)) id.push_back(char16_t(c));
  return id + u">";
}

namespace {

void Destroy(RAMReference object) {
  if (!object.IsNil()) Intrinsic(kDestroyIntrinsic, object.Value());
}

// The extras part of a card with a form of its own: the form's bytes in
// base64.
OutgoingPart ExtrasPart(const OutgoingMessage& message) {
  OutgoingPart extras;
  extras.contentType = [] { return NewContentTypeLabel("application", kExtrasSubtype, nullptr); };
  extras.transferEncoding = u"base64";
  const std::string* form = &message.ownForm;
  // The lambda keeps a pointer to the message's own form bytes, so the message must outlive the
  // part.
  extras.encode = [form](RAMReference stream) {
    const RAMReference writer = Object_NewTransient(kBase64EncoderClass, 0);
    ObjectMethod(writer.Value(), kStreamSetTargetOperation, Arguments(stream.Value()));
    Writer_PutBytes(writer, reinterpret_cast<const uint8_t*>(form->data()), uint32_t(form->size()));
    // Base64 turns three bytes into four characters, so one or two bytes can be left over at the
    // end. The flush must come while the target is still set.
    Writer_FlushWriter(writer);
    // The target is taken away first, so that the encoder no longer refers to the stream when it
    // is destroyed.
    ObjectMethod(writer.Value(), kStreamSetTargetOperation, Arguments(0u));
    Destroy(writer);
  };
  return extras;
}

}  // namespace

// Owns the label that contentType makes and destroys it once the handler is done with it. The
// transfer encoding is set before GetStreamForPart, because the part header is written from the
// label there.
void MailFormatter::FormatPart(RFC822Handler& handler, const OutgoingPart& part, const std::u16string& contentID) {
  const RAMReference label = part.contentType();
  if (!part.transferEncoding.empty()) {
    const RAMReference name = NewTextOf(u"Content-Transfer-Encoding");
    const RAMReference value = NewTextOf(part.transferEncoding);
    ContentTypeLabel_SetContentTagValue(label, name, value);
    Destroy(value);
    Destroy(name);
  }
  const RAMReference stream = handler.GetStreamForPart(label, contentID);
  Destroy(label);
  if (stream != nilObject && part.encode) part.encode(stream);
}

void MailFormatter::FormatMessage(const OutgoingMessage& message, RFC822Handler& handler) {
  if (preflighting_) {
    handler.StartPreflightingMessage();
  } else {
    // These details are set in the writing pass alone, since StartPreflightingMessage would have
    // cleared them. FinishHandlingDetails comes last, after every field is set.
    handler.header.date = message.date;
    handler.header.time = message.time;
    handler.HandleOriginators(message.sender);
    handler.HandleToRecipients(message.to);
    handler.HandleCCRecipients(message.cc);
    handler.HandleBCCRecipients(message.bcc);
    handler.HandleReplyTo(message.replyTo);
    if (!message.subject.empty()) handler.HandleSubject(message.subject);
    if (!message.inReplyTo.empty()) handler.HandleInReplyTo(message.inReplyTo);
    handler.HandleMessageIdentifier(message.messageID);
    handler.HandleFormIdentifier(FormIdentifier(message.form));
    handler.FinishHandlingDetails();
  }
  // The parts in order; a card with a form of its own sends it in the
  // extras, after the parts.
  std::vector<const OutgoingPart*> parts;
  for (const OutgoingPart& part : message.parts) parts.push_back(&part);
  // Built outside the condition because the list holds pointers: the extras must live until the
  // loop below is done.
  const OutgoingPart extras = ExtrasPart(message);
  if (message.form == FormKind::kOwn) parts.push_back(&extras);
  // Positions count from 1 in list order, so after two ordinary parts the extras get position 3.
  for (uint32_t i = 0; i < parts.size(); ++i) FormatPart(handler, *parts[i], ContentIdentifier(message, i + 1));
  if (preflighting_) {
    handler.FinishPreflightingMessage();
  } else {
    handler.FinishHandlingMessage();
  }
}

}  // namespace rfc822
