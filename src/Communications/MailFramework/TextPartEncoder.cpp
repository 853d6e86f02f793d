/*
 * Holds the steps shared by encoders that write a text as bytes of some character set: the test
 * for a text holder, the content label and the walk over the text's runs. EveryRunOfText does the
 * walking and can stop early; EachRunOfText is built on it for callers that want every run.
 * Encoders pass the bytes they make from a run to WriteToStream. The method table answers with
 * defaults that depend on the concrete encoder only through its name, which becomes the charset of
 * the label.
 */
#include "Communications/MailFramework/TextPartEncoder.h"

#include "BuildingBlocks/Text/HasText.h"
#include "Communications/MailFramework/ContentTypeLabel.h"
#include "Communications/MailFramework/MailFrameworkCodeWords.h"
#include "Underpinnings/Kernel/StreamServices.h"
#include "Underpinnings/ObjectFramework/AutoGetSet.h"
#include "Underpinnings/ObjectFramework/ObjectNames.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

bool TextPartEncoder_CanEncodePart(RAMReference part) { return Object_Implements(part, kHasTextClass); }

// The text made for the charset value is temporary and is destroyed once the parameter has been
// set; the label is handed to the caller.
RAMReference TextPartLabel(std::u16string_view charset) {
  const RAMReference label = NewContentTypeLabel("text", "plain", nullptr);
  const RAMReference value = NewTextOf(charset);
  ContentTypeLabel_SetContentParameterValue(label, "charset", value);
  Intrinsic(kDestroyIntrinsic, value.Value());
  return label;
}

void EachRunOfText(RAMReference text, const std::function<void(std::u16string_view)>& run) {
  // The comma expression turns a callback without a result into one that accepts each run, so the
  // walk is not stopped early.
  EveryRunOfText(text, [&](std::u16string_view characters) { return run(characters), true; });
}

// The walk takes a plain function and an untyped parameter, so the lambda captures nothing and
// `accept` travels as a pointer. The const_cast only fits that parameter type; the lambda casts
// back to const. `accept` is used during this call alone, so a temporary is enough.
bool EveryRunOfText(RAMReference text, const std::function<bool(std::u16string_view)>& accept) {
  auto walk = [](const char16_t* characters, uint32_t count, RAMReference, void* parameter) -> uint32_t {
    const auto& f = *static_cast<const std::function<bool(std::u16string_view)>*>(parameter);
    // Zero goes on to the next run and 1 stops the walk, which is why a final result of 0 means
    // that no run was refused.
    return f(std::u16string_view(characters, count)) ? 0 : 1;
  };
  return HasText_EachTextRunInRange(text, nullptr, nilObject, walk,
                                    const_cast<std::function<bool(std::u16string_view)>*>(&accept)) == 0;
}

void WriteToStream(RAMReference stream, const std::vector<uint8_t>& bytes) {
  if (bytes.empty()) return;
  ObjectMethod(stream.Value(), kStreamWriteOperation, Arguments(HostWord(bytes.data()), uint32_t(bytes.size())));
}

namespace {

using namespace native_routine_table;
using namespace mail_code_words;

constexpr NamedMethod kMethods[] = {
    {kContentTypeForPartOperation.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       // The encoder's own name; every concrete encoder names its set.
       const RAMReference name(uint32_t(ObjectMethod(s, kNameOperation)));
       // The name is read into the label before it is destroyed on the next line.
       const RAMReference label = TextPartLabel(CharactersOf(name));
       if (!name.IsNil()) Intrinsic(kDestroyIntrinsic, name.Value());
       return label.Value();
     },
     "TextPartEncoder_ContentTypeForPart"},
    {kCanEncodePartOperation.Value(),
     [](ArgumentWord, A a, uint32_t) -> ArgumentWord { return TextPartEncoder_CanEncodePart(Ref(a.words[0])); },
     "TextPartEncoder_CanEncodePart"},
    {kPreferredTransferEncoderOperation.Value(),
     [](ArgumentWord, A, uint32_t) -> ArgumentWord { return iQuotedPrintableEncoder.Value(); },
     "TextPartEncoder_PreferredTransferEncoder"},
};
constexpr auto kEntries = MethodEntries(kMethods, kTextPartEncoderFirst);

}  // namespace

std::span<const SystemMethod> TextPartEncoderOperations() { return kEntries; }
void InstallTextPartEncoderRoutines() { InstallMethods(kMethods, kTextPartEncoderFirst); }
