// BeamServiceChoice (provisional class 2974): a service choice whose one
// word is the infrared device address of the chosen peer.
#pragma once

#include <cstdint>

#include "Communications/MailFramework/TransferTicket.h"

#define TAVEL_GENERATED_HEADER "BeamServiceChoice.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kBeamServiceChoiceClass = BeamServiceChoice_;

namespace beam_service_choice_fields {
inline constexpr uint32_t kPeerAddress = _BeamServiceChoice_peerAddress_fixedOffset_;
inline constexpr uint32_t kFixedWords = service_choice_fields::kFixedWords + 1;
static_assert(kPeerAddress == 16);
}  // namespace beam_service_choice_fields
