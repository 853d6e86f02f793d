/*
 * Acts as the fallback decoder: it accepts whatever part it is asked about and hands the part's
 * own stream back as the decoding stream.
 */
#include "Communications/MailFramework/UnknownPartDecoder.h"

#include "Communications/MailFramework/MailFrameworkCodeWords.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

namespace {

using namespace native_routine_table;
using namespace mail_code_words;

// GetDecodingStream returns its argument and creates nothing, so FinishedWithDecodingStream has
// nothing to release. A version that wrapped the stream would need a matching release there.
constexpr NamedMethod kMethods[] = {
    {kGetDecodingStreamOperation.Value(), [](ArgumentWord, A a, uint32_t) -> ArgumentWord { return a.words[0]; },
     "UnknownPartDecoder_GetDecodingStream"},
    {kFinishedWithDecodingStreamOperation.Value(), [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 0; },
     "UnknownPartDecoder_FinishedWithDecodingStream"},
    {kCanDecodePartOperation.Value(), [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 1; },
     "UnknownPartDecoder_CanDecodePart"},
};
constexpr auto kEntries = MethodEntries(kMethods, kUnknownPartDecoderFirst);

}  // namespace

std::span<const SystemMethod> UnknownPartDecoderOperations() { return kEntries; }
void InstallUnknownPartDecoderRoutines() { InstallMethods(kMethods, kUnknownPartDecoderFirst); }
