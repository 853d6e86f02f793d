// UnknownPartDecoder: the decoder of a part that no registered decoder
// accepts. It accepts every part and reads the part stream as it is (no
// transfer decoding), so the default decoding keeps the part's raw bytes.
#pragma once

#include <span>

#include "Communications/MailFramework/PartDecoder.h"

#define TAVEL_GENERATED_HEADER "UnknownPartDecoder.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

inline constexpr ClassNumber kUnknownPartDecoderClass = UnknownPartDecoder_;  // provisional

std::span<const SystemMethod> UnknownPartDecoderOperations();
void InstallUnknownPartDecoderRoutines();
