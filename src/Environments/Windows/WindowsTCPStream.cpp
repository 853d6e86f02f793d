/*
 * Carries a simulated TCP connection over one host socket, whose descriptor is kept in the
 * object's socket field. Connect fills that field once the host connection stands; Read, Write and
 * CountReadPending take the descriptor from it, and Disconnect closes it and puts 0 back. Waiting
 * is cooperative: Read and Write call RunNext so that other actors get their turn. The table at
 * the end pairs each routine with its registered name, and InstallWindowsTCPStreamRoutines enters
 * both in the native code table.
 */
#include "Environments/Windows/WindowsTCPStream.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/ioctl.h>
#include <sys/select.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "BuildingBlocks/Text/HasText.h"
#include "Communications/MailFramework/PostOffice.h"
#include "Communications/TCPStreams/AbstractTCPStream.h"
#include "Communications/TCPStreams/TCPStream.h"
#include "Environments/Windows/WindowsCodeWords.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/Kernel/SchedulerCalls.h"
#include "Underpinnings/ObjectFramework/ArgumentWordReaders.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeCode.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Utilities/QualityAssurance/SerialWatcher.h"
#include "SystemNumbers.h"

#define TAVEL_GENERATED_HEADER "WindowsTCPStream.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

namespace {

inline constexpr ClassNumber kWindowsTCPStreamClass{1263};
constexpr uint32_t kSocketField = _WindowsTCPStream_socket_fixedOffset_;

int Socket(RAMReference self) { return int(ReadWordField(self, kSocketField)); }
void SetSocket(RAMReference self, int socket) { WriteWordField(self, kSocketField, uint32_t(socket)); }

// Whether the socket has bytes (or its end) to read now; a failed poll
// counts as not readable.
bool Readable(int socket) {
  fd_set set;
  FD_ZERO(&set);
  FD_SET(socket, &set);
  timeval zero{};
  // select takes the highest descriptor plus one, not a number of descriptors.
  return select(socket + 1, &set, nullptr, nullptr, &zero) > 0 && FD_ISSET(socket, &set);
}

}  // namespace

uint32_t WindowsTCPStream_Socket(RAMReference self) { return uint32_t(Socket(self)); }

// The new descriptor stays in a local until connect succeeds, so a failure on the way leaves the
// socket field as it was.
void WindowsTCPStream_Connect(RAMReference self) {
  AbstractTCPStream_SetState(self, kTCPDisconnected);
  const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
  if (socket < 0) {
    if (Object_HasObject(iServiceUnavailable.Value())) ObjectMethod(iServiceUnavailable.Value(), kAnnounceOperation);
    Fail(iCommHardwareError);
  }
  sockaddr_in address{};
  address.sin_family = AF_INET;
  // Port and address are held in host order and sockaddr_in wants network order: port 80 (0x0050)
  // goes out as the bytes 00 50. The cast keeps the low 16 bits of the field's word.
  address.sin_port = htons(uint16_t(ReadWordField(self, abstract_tcp_stream_fields::kRemotePort)));
  address.sin_addr.s_addr = htonl(ReadWordField(self, abstract_tcp_stream_fields::kRemoteIPAddress));
  if (connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    // errno is read before close, which may overwrite it.
    DebugWarning("failed to connect: error %d", errno);
    close(socket);
    Fail(iDestinationNotResponding);
  }
  SetSocket(self, socket);
  InheritedObjectMethod(kWindowsTCPStreamClass, self.Value(), operation_Connect);
}

uint32_t WindowsTCPStream_Read(RAMReference self, uint8_t* buffer, uint32_t count) {
  const int socket = Socket(self);
  while (!Readable(socket)) RunNext();
  // May give fewer bytes than asked: with 10 waiting and a count of 100 the answer is 10.
  const ssize_t got = recv(socket, buffer, count, 0);
  if (got < 0) {
    DebugWarning("Error reading TCP socket");
    Fail(iServerAborted);
  }
  return uint32_t(got);
}

void WindowsTCPStream_Write(RAMReference self, const uint8_t* buffer, uint32_t count) {
  // The host may take part of the bytes: the rest is sent after other
  // actors have run, so that no byte is lost while the caller sees success.
  uint32_t sent = 0;
  while (sent < count) {
    // The unsent tail starts at buffer + sent: if 600 of 1000 bytes were taken, the next round
    // offers 400 from offset 600. MSG_NOSIGNAL turns a closed peer into an error result; without
    // it SIGPIPE could end the whole simulator.
    const ssize_t result = send(Socket(self), buffer + sent, count - sent, MSG_NOSIGNAL);
    if (result < 0) {
      DebugWarning("WindowsTCPStream_Write failed");
      Fail(iServerAborted);
    }
    sent += uint32_t(result);
    if (sent < count) RunNext();
  }
}

uint32_t WindowsTCPStream_CountReadPending(RAMReference self) {
  int pending = 0;
  if (ioctl(Socket(self), FIONREAD, &pending) != 0) {
    DebugWarning("WindowsTCPStream_CountReadPending: ioctlsocket failed");
    Fail(iServerAborted);
  }
  return uint32_t(pending);
}

void WindowsTCPStream_Disconnect(RAMReference self) {
  // 0 stands for no socket here, yet it is a valid host descriptor (usually standard input), so it
  // must not reach close.
  if (const int socket = Socket(self); socket != 0) close(socket);
  SetSocket(self, 0);
  InheritedObjectMethod(kWindowsTCPStreamClass, self.Value(), operation_Disconnect);
}

std::string WindowsTCPStream_HostName(RAMReference name) {
  // One byte more than the limit leaves room for the terminator, and the zero fill makes an absent
  // name come back as an empty string.
  char literal[kWindowsTCPStreamNameLimit + 1] = {};
  if (Object_HasObject(name.Value())) CopyTextToLiteral(name, literal, sizeof literal);
  return literal;
}

uint32_t WindowsTCPStream_ResolveHostname(RAMReference name) {
  const std::string host = WindowsTCPStream_HostName(name);
  if (host.empty()) return 0;
  addrinfo hints{};
  // Asking for IPv4 alone is what makes the cast of ai_addr to sockaddr_in below valid.
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || found == nullptr) return 0;
  // Takes the first address of the list, and copies it out before the list is freed.
  const uint32_t address = ntohl(reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr.s_addr);
  freeaddrinfo(found);
  return address;
}

namespace {

using namespace native_routine_table;

struct Named {
  NativeRoutine routine;
  const char* name;
};

// The position in this table fixes a routine's code: Connect is kWindowsTCPStreamFirst + 0,
// Disconnect + 4. Inserting or reordering entries changes the codes of those that follow. Routines
// without a result answer 0 through the comma operator.
const Named kRoutines[] = {
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord { return WindowsTCPStream_Connect(Ref(s)), 0; },
     "WindowsTCPStream_Connect"},
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return WindowsTCPStream_Read(Ref(s), HostPointer<uint8_t*>(a.words[0]), W(a.words[1]));
     },
     "WindowsTCPStream_Read"},
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return WindowsTCPStream_Write(Ref(s), HostPointer<const uint8_t*>(a.words[0]), W(a.words[1])), 0;
     },
     "WindowsTCPStream_Write"},
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord { return WindowsTCPStream_CountReadPending(Ref(s)); },
     "WindowsTCPStream_CountReadPending"},
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord { return WindowsTCPStream_Disconnect(Ref(s)), 0; },
     "WindowsTCPStream_Disconnect"},
    {[](ArgumentWord, A a, uint32_t) -> ArgumentWord { return WindowsTCPStream_ResolveHostname(Ref(a.words[0])); },
     "WindowsTCPStream_ResolveHostname"},
};

}  // namespace

void InstallWindowsTCPStreamRoutines() {
  for (uint32_t i = 0; i < std::size(kRoutines); ++i) {
    NativeCodeTable::RegisterSystemRoutine(SystemRoutineCode::kWindowsTCPStreamFirst + i, kRoutines[i].routine);
    NativeCodeTable::RegisterRoutineName(kRoutines[i].name, SystemRoutineCode::kWindowsTCPStreamFirst + i);
  }
}
