#include "Communications/MailFramework/MessageParts.h"

#include "Communications/MailFramework/ContentTypeLabel.h"
#include "Communications/MailFramework/MIMEPartStream.h"
#include "Communications/MailFramework/RFC822Headers.h"
#include "Communications/Streams/Reader.h"
#include "Underpinnings/Kernel/StreamServices.h"
#include "Underpinnings/ObjectFramework/AutoGetSet.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"

namespace rfc822 {
namespace {

inline constexpr uint32_t kSkipBytes = 65536;

void Destroy(RAMReference object) {
  if (!object.IsNil()) Intrinsic(kDestroyIntrinsic, object.Value());
}

void SkipToEnd(RAMReference reader) {
  while (Reader_GetBytes(reader, nullptr, kSkipBytes) == kSkipBytes) {
  }
}

bool IsMultipart(RAMReference label) { return SameToken(LabelType(label), "multipart"); }

RAMReference NewPartStream(RAMReference outer, RAMReference boundary) {
  const RAMReference stream = Object_NewTransient(kMIMEPartStreamClass, 0);
  MIMEPartStream_SetBoundary(stream, boundary);
  Reader_OpenReader(stream);
  ObjectMethod(stream.Value(), kStreamSetTargetOperation, Arguments(outer.Value()));
  return stream;
}

void DestroyPartStream(RAMReference stream) {
  ObjectMethod(stream.Value(), kStreamSetTargetOperation, Arguments(0u));
  Reader_CloseReader(stream);
  Destroy(stream);
}

void WalkMultipart(RAMReference outer, RAMReference outerLabel, PartSink& sink, uint32_t level) {
  const RAMReference boundary = ContentTypeLabel_ContentParameterValue(outerLabel, "boundary");
  const bool digest = SameToken(LabelSubtype(outerLabel), "digest");
  // The preamble: up to the first divider.
  RAMReference stream = NewPartStream(outer, boundary);
  SkipToEnd(stream);
  const bool sawDivider = !MIMEPartStream_LastDividerFound(stream) && !Reader_EndOfFile(outer);
  const bool closedAtOnce = MIMEPartStream_LastDividerFound(stream);
  DestroyPartStream(stream);
  if (!sawDivider && !closedAtOnce) sink.MissingParts();  // no divider at all
  for (bool last = !sawDivider; !last;) {
    stream = NewPartStream(outer, boundary);
    const RAMReference label = NewContentTypeLabel(nullptr, nullptr, nullptr);
    ReadMessageHeaders(stream, label, true, nullptr, nullptr);
    if (IsMultipart(label)) {
      if (level < kMostNestedParts) {
        WalkMultipart(stream, label, sink, level + 1);
      } else {
        sink.MissingParts();
      }
    } else {
      if (digest && LabelType(label).empty()) {
        namespace f = content_type_label_fields;
        Destroy(ReadReferenceField(label, f::kContentType));
        Destroy(ReadReferenceField(label, f::kContentSubtype));
        WriteReferenceField(label, f::kContentType, NewTextOf(u"message"));
        WriteReferenceField(label, f::kContentSubtype, NewTextOf(u"rfc822"));
      }
      sink.AddPart(stream, label);
    }
    SkipToEnd(stream);
    last = MIMEPartStream_LastDividerFound(stream);
    // A part that ended with the body, not at a divider, is the last one
    // there is: the closing divider never came.
    if (!last && Reader_EndOfFile(outer)) {
      sink.MissingParts();
      last = true;
    }
    DestroyPartStream(stream);
    Destroy(label);
  }
  // The epilogue.
  SkipToEnd(outer);
  Destroy(boundary);
}

}  // namespace

void ReadMessageParts(RAMReference reader, RAMReference details, PartSink& sink, uint32_t nesting) {
  ReadMessageHeaders(reader, details, true, nullptr, nullptr);
  if (IsMultipart(details)) {
    if (nesting < kMostNestedParts) {
      WalkMultipart(reader, details, sink, nesting + 1);
    } else {
      sink.MissingParts();
    }
  } else {
    sink.AddPart(reader, details);
  }
  SkipToEnd(reader);
}

}  // namespace rfc822
