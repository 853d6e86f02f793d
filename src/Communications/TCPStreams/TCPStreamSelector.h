// TCPStreamSelector (class 16, a DenseClassNumberList with HasReinitialize):
// the TCP stream classes to choose from and the preferred one.
//   MakeValid            the inherited step; an empty list gets TCPStream
//                        (and in the simulator WindowsTCPStream after it)
//   Stabilize            the inherited step; with no class preferred, the
//                        list's first; the IP layer's stream class := the
//                        preferred one (Reinitialize runs it too, after
//                        making an empty list valid)
//   PreferredTCPStreamClass  the preferred class (0 for none)
//   SetPreferredTCPStreamClass (class)  iCannotSetAttribute while the IP
//                        switch is enabled; a class not in the list changes
//                        nothing; else it is preferred and the IP layer's
//   NewPreferredTCPStream (NewTCPStreamParameters*)  a new transient stream
//                        of the preferred class with those parameters
#pragma once

#include <cstdint>

#include "Communications/TCPStreams/AbstractTCPStream.h"
#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/NativeCode.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "SystemNumbers.h"

#define TAVEL_GENERATED_HEADER "TCPStreamSelector.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kTCPStreamSelectorClass{16};

namespace tcp_stream_selector_fields {
inline constexpr uint32_t kPreferredTCPStreamClass = _TCPStreamSelector_preferredTCPStreamClass_fixedOffset_;
inline constexpr uint32_t kFixedSize = _TCPStreamSelector_fixedOffset_ + _TCPStreamSelector_leafSize_;
}  // namespace tcp_stream_selector_fields

namespace tcp_stream_selector_operations {
inline constexpr OperationNumber kPreferredTCPStreamClass = operation_PreferredTCPStreamClass;
inline constexpr OperationNumber kSetPreferredTCPStreamClass = operation_SetPreferredTCPStreamClass;
inline constexpr OperationNumber kNewPreferredTCPStream = operation_NewPreferredTCPStream;
}  // namespace tcp_stream_selector_operations

// The selector of the system (nil until one is made) and the failure of a
// change made while the IP switch is enabled.
extern RAMReference iTCPStreamSelector;
extern RAMReference iCannotSetAttribute;

void TCPStreamSelector_MakeValid(RAMReference self);
void TCPStreamSelector_Stabilize(RAMReference self);
uint32_t TCPStreamSelector_PreferredTCPStreamClass(RAMReference self);
void TCPStreamSelector_SetPreferredTCPStreamClass(RAMReference self, uint32_t streamClass);
RAMReference TCPStreamSelector_NewPreferredTCPStream(RAMReference self, const NewTCPStreamParameters* parameters);

void InstallTCPStreamSelectorRoutines();
