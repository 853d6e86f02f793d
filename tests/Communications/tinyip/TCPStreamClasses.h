// The TCP stream classes in a TCP world: AbstractTCPStream and TCPStream
// with the stream's routines, the shared buffer and timeout semaphore its
// reads wait on, and the failures it raises as objects of a test class.
#pragma once

#include "Communications/DataLinks/DataLinkClassWorld.h"
#include "Communications/MailFramework/PostOffice.h"
#include "Communications/TCPStreams/TCPStream.h"
#include "TCPWorld.h"
#include "Underpinnings/Kernel/Semaphore/TimeoutSemaphore.h"
#include "Underpinnings/Kernel/SharedBuffer.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Utilities/QualityAssurance/SerialWatcher.h"

namespace tcp_stream_classes {

inline constexpr ClassNumber kTestExceptionClass{2186};

template <class World>
void DefineTCPStreamClasses(World& w) {
  using data_link_class_world::Native;
  using data_link_class_world::Sorted;
  InstallTCPStreamRoutines();
  w.world.SetFixedWords(kSharedBufferClass, shared_buffer_fields::kWords);
  w.world.SetFixedWords(kTimeoutSemaphoreClass, kTimeoutSemaphoreFixedWords);
  w.world.SetFixedWords(kTestExceptionClass, 0);
  w.world.classes.DefineClass(kTestExceptionClass, {.precedence = {1}});
  for (RAMReference* e : {&iServerAborted, &iDestinationNotResponding, &iCommHardwareError})
    *e = w.world.AddObject(gCurrentCluster, 4, kTestExceptionClass);
  w.world.classes.DefineClass(kAbstractTCPStreamClass, {.precedence = {1}});
  w.world.SetFixedWords(kAbstractTCPStreamClass, abstract_tcp_stream_fields::kFixedWords);
  w.world.classes.DefineClass(kTCPStreamClass, {.precedence = {kAbstractTCPStreamClass.Value(), 1},
                                                .operations = Sorted({Native(kInitOperation, "TCPStream_Init")})});
  w.world.SetFixedWords(kTCPStreamClass, tcp_stream_fields::kWords);
}

// A new transient stream to the port of the address.
inline RAMReference NewTCPStream(uint32_t address, uint32_t remotePort, uint32_t localPort = 0) {
  NewTCPStreamParameters p{localPort, address, remotePort};
  return Object_NewTransient(kTCPStreamClass, HostWord(&p));
}

}  // namespace tcp_stream_classes
