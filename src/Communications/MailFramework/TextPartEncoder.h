// TextPartEncoder: what the character-set encoders share. CanEncodePart
// takes any text holder (HasText); PreferredTransferEncoder is
// iQuotedPrintableEncoder; ContentTypeForPart is "text" / "plain" with the
// charset of the encoder, each concrete encoder naming its own. The encoders walk a text run by run
// (EachTextRun) and write each run's bytes with one Write.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string_view>
#include <vector>

#include "Communications/MailFramework/PartEncoder.h"

#define TAVEL_GENERATED_HEADER "TextPartEncoder.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

inline constexpr ClassNumber kTextPartEncoderClass = TextPartEncoder_;  // provisional

bool TextPartEncoder_CanEncodePart(RAMReference part);
// A new label "text" / "plain" with the charset parameter.
RAMReference TextPartLabel(std::u16string_view charset);
// Calls `run` with the characters of each run of the text in order.
void EachRunOfText(RAMReference text, const std::function<void(std::u16string_view)>& run);
// Whether `accept` holds for every run.
bool EveryRunOfText(RAMReference text, const std::function<bool(std::u16string_view)>& accept);
// One Write of the bytes to the stream (none for no bytes).
void WriteToStream(RAMReference stream, const std::vector<uint8_t>& bytes);

std::span<const SystemMethod> TextPartEncoderOperations();
void InstallTextPartEncoderRoutines();
