/*
 * Looks up names and addresses by asking a list of name servers and waiting for the answer to
 * appear in a cache. A lookup builds its query; HandleRequest notes it in a table of waiting
 * queries, sends it and polls the cache, yielding between polls. DNSResolver_HandlePDU takes
 * incoming datagrams, and HandleResponse enters a response in the cache when it matches a waiting
 * query, so the two sides meet in the table and the cache. Registering a server creates the UDP
 * server if there is none, and emptying the list destroys it.
 */
#include "Communications/DNSResolver/DNSResolver.h"

#include <algorithm>

#include "BuildingBlocks/Text/Text.h"
#include "BuildingBlocks/Time/DateTime.h"
#include "Communications/DNSResolver/DNSCache.h"
#include "Communications/DNSResolver/DNSMessage.h"
#include "Communications/IPSwitch/UDPServer.h"
#include "Communications/PDUs/PDUServiceInterface.h"
#include "Communications/tinyip/TinyUDP.h"
#include "Hardware/Servers/HardwareServersCodeWords.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/Kernel/SchedulerCalls.h"
#include "Underpinnings/Kernel/Ticks.h"
#include "Underpinnings/ObjectFramework/ClassList.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/Loader.h"
#include "Underpinnings/ObjectFramework/LockedBuffers.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"

// The instance that the ResetClass routine works on; the two references after it are what
// FailLookup passes to Fail.
TAVEL_SYSTEM_GLOBAL constinit RAMReference iDNSResolver;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iNoDNSRegistered;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iDNSLookupFailed;

namespace {

namespace f = dns_resolver_fields;
namespace dns = dns_message;
namespace vop = pdu_service_operations;

// The code words of the resolver's routines: 27600 to 27619.
constexpr CodeWord kDNSResolverFirst = SystemCode(27600);

// A test's stepping of the clock in place of RunNext; nil in the system.
TAVEL_SYSTEM_GLOBAL constinit DNSResolverYield gYield = nullptr;
void Yield() {
  if (gYield != nullptr)
    gYield();
  else
    RunNext();
}

// The queries of the lookups now waiting, so that a response is taken only
// for one of them. At most one per actor can wait; a small table is enough.
constexpr uint32_t kMostWaiting = 16;
// Addresses of query buffers, with their lengths at the same index in the next array. Zero marks a
// free slot. The buffers belong to the lookups, so an entry must be cleared before its buffer is
// destroyed.
TAVEL_SYSTEM_GLOBAL constinit uint32_t gWaitingQueries[kMostWaiting];
TAVEL_SYSTEM_GLOBAL constinit uint32_t gWaitingLengths[kMostWaiting];

// The server list: a locked buffer with the count, then the addresses.
Address List(RAMReference self) { return Address(ReadWordField(self, f::kDNSList)); }
Address EnsureList(RAMReference self) {
  // Made at the first registration with room for the count and 8 addresses, 36 bytes, so it never
  // has to grow.
  if (List(self).IsNil()) WriteWordField(self, f::kDNSList, NewLockedBuffer(4 * (kMostNameServers + 1)).Value());
  return List(self);
}
uint32_t ListCount(Address list) { return list.IsNil() ? 0 : Board::Load32(list); }
uint32_t ListAt(Address list, uint32_t i) { return Board::Load32(list + 4 * (i + 1)); }
void SetListAt(Address list, uint32_t i, uint32_t v) { Board::Store32(list + 4 * (i + 1), v); }

Address Cache(RAMReference self) {
  // Created on first use, so callers get a cache even right after DNSResolver_Init has set the
  // field to 0.
  if (ReadWordField(self, f::kCache) == 0) WriteWordField(self, f::kCache, dns_cache::NewCache().Value());
  return Address(ReadWordField(self, f::kCache));
}

RAMReference Server(RAMReference self) { return RAMReference(ReadWordField(self, f::kServer)); }
bool HasServer(RAMReference self) { return Object_HasObject(Server(self).Value()); }

void CreateServer(RAMReference self) {
  DebugWarning("DNSResolver: creating UDP server");
  NewUDPServerParameters parameters{0, 1};
  const RAMReference server = Object_NewTransient(kUDPServerClass, HostWord(&parameters));
  ObjectMethod(server.Value(), vop::kOpen, Arguments(0u, 0u));
  WriteWordField(self, f::kServer, server.Value());
  ObjectMethod(server.Value(), vop::kRegisterClient, Arguments(self.Value()));
}

void DestroyServer(RAMReference self) {
  if (!HasServer(self)) {
    WriteWordField(self, f::kServer, nilObject.Value());
    return;
  }
  DebugWarning("DNSResolver: destroying UDP server");
  const RAMReference server = Server(self);
  ObjectMethod(server.Value(), vop::kUnregisterClient, Arguments(self.Value()));
  // The field is cleared before the server is closed and destroyed, so that HasServer and Send no
  // longer find it while that goes on.
  WriteWordField(self, f::kServer, nilObject.Value());
  ObjectMethod(server.Value(), vop::kClose);
  Object_Destroy(server);
}

void MoveToFront(RAMReference self, uint32_t address) {
  const Address list = List(self);
  const uint32_t n = ListCount(list);
  for (uint32_t i = 0; i < n; ++i) {
    if (ListAt(list, i) != address) continue;
    // Shifts from the back so that no entry is overwritten before it is copied: with A, B, C and C
    // found, the list becomes C, A, B. An address no longer in the list changes nothing.
    for (uint32_t j = i; j > 0; --j) SetListAt(list, j, ListAt(list, j - 1));
    SetListAt(list, 0, address);
    return;
  }
}

// Given a nil address this finds the first free slot; -1 means there is none.
int WaitingSlot(Address query) {
  for (uint32_t i = 0; i < kMostWaiting; ++i)
    if (gWaitingQueries[i] == query.Value()) return int(i);
  return -1;
}

void Send(RAMReference self, Address query, uint32_t length, uint32_t server) {
  if (!HasServer(self)) return;
  const UDPPDUInfoView pdu(NewLockedBuffer(UDPPDUInfoView::size));
  pdu.SetNext(PDUInfoView(Address()));
  pdu.SetBufPtr(query);
  pdu.SetLength(length);
  pdu.SetRemoteIP(server);
  pdu.SetRemotePort(kNameServerPort);
  ObjectMethod(Server(self).Value(), vop::kWritePDU, Arguments(pdu.GetAddress().Value()));
  // The descriptor made here lasts only for the write call; the query buffer stays with the
  // caller, which sends it again on later tries.
  DestroyLockedBuffer(pdu.GetAddress());
}

// The request loop; the matcher finds the answer in the cache, ageing it
// from the request's start.
template <typename Matcher>
dns_cache::NodeView HandleRequest(RAMReference self, const Matcher& match, Address query, uint32_t length) {
  const Address list = List(self);
  // A copy, because the list itself can change during the wait: other code may register or
  // unregister servers while this yields, and MoveToFront reorders it.
  std::vector<uint32_t> servers;
  for (uint32_t i = 0; i < ListCount(list); ++i) servers.push_back(ListAt(list, i));
  const uint32_t passes = servers.size() < 2 ? 3 : 2;
  uint32_t timeout = kFirstTimeout;
  const uint32_t start = Now();
  dns_cache::NodeView node = match(start);
  // An answer already in the cache, a cached failure included, is returned without sending
  // anything. With no servers this is the only way to a result, as the loops below then do
  // nothing.
  if (!node.GetAddress().IsNil()) return node;
  const int slot = WaitingSlot(Address());
  if (slot >= 0) {
    gWaitingQueries[slot] = query.Value();
    gWaitingLengths[slot] = length;
  }
  bool done = false;
  for (uint32_t pass = 0; pass < passes && !done; ++pass) {
    for (const uint32_t server : servers) {
      Send(self, query, length, server);
      const uint32_t sent = Now();
      while (Now() - sent < timeout) {
        // Polled before yielding, so an answer that is already there costs no wait.
        node = match(start);
        if (!node.GetAddress().IsNil()) break;
        Yield();
      }
      if (node.GetAddress().IsNil()) continue;
      done = true;
      // Any other status is final and ends the request. A server failure sets done but does not
      // leave the loop: the servers left in this pass are still tried, and no further pass begins.
      if (node.Status() != dns::kServerFailure) {
        MoveToFront(self, node.Server());
        break;
      }
    }
    // The passes wait 5000, 7500 and 11250 ms for each server, so one silent server holds a lookup
    // for about 23750 ms; two silent servers with two passes take about 25000 ms.
    timeout = timeout * 3 / 2;
  }
  // Must come before the return: the caller destroys the query buffer next, and HandleResponse
  // reads through each nonzero entry.
  if (slot >= 0) gWaitingQueries[slot] = gWaitingLengths[slot] = 0;
  return node;
}

uint16_t NextID(RAMReference self) {
  // The id wraps from 65535 to 0. Lookups put the field's current value in the query and call this
  // only once BuildQuery has succeeded, so a rejected name uses up no id.
  const uint16_t id = uint16_t(ReadWordField(self, f::kDNRID));
  WriteWordField(self, f::kDNRID, uint16_t(id + 1));
  return id;
}

void HandleResponse(RAMReference self, uint32_t server, const dns::Message& message) {
  dns::Answer answer;
  if (!dns::ReadAnswer(message, &answer)) {
    DebugWarning("DNS %d, ill-formed response", int(answer.id));
    return;
  }
  for (uint32_t i = 0; i < kMostWaiting; ++i) {
    if (gWaitingQueries[i] == 0) continue;
    const dns::Message query{Address(gWaitingQueries[i]), gWaitingLengths[i]};
    if (dns::AnswersQuery(message, answer, query)) {
      // The waiting lookup is not told directly; it finds the new entry at its next poll. The
      // server's address goes along, and HandleRequest later reads one from the node for
      // MoveToFront.
      dns_cache::Enter(Cache(self), Now(), server, message, answer);
      return;
    }
  }
  DebugWarning("DNS %d, confused", int(answer.id));
}



[[noreturn]] void FailLookup(RAMReference self) {
  // The list is looked at now, not when the lookup began, so servers unregistered during the wait
  // count as not registered.
  Fail(ListCount(List(self)) == 0 ? iNoDNSRegistered : iDNSLookupFailed);
}

}  // namespace

void DNSResolver_Init(RAMReference self) {
  WriteWordField(self, f::kServer, nilObject.Value());
  WriteWordField(self, f::kDNSList, 0);
  WriteWordField(self, f::kDNRID, 0);
  WriteWordField(self, f::kCache, 0);
  WriteWordField(self, f::kLastClearedDate, 0);
}

void DNSResolver_RegisterDNS(RAMReference self, uint32_t address) {
  if (address == 0) return;
  const Address list = EnsureList(self);
  const uint32_t n = ListCount(list);
  if (n >= kMostNameServers) return;
  // The address is stored before the count goes up, so the count never covers an unset entry. A
  // repeated address is appended again and takes another of the 8 places.
  SetListAt(list, n, address);
  Board::Store32(list, n + 1);
  if (!HasServer(self)) CreateServer(self);
}

void DNSResolver_UnregisterDNS(RAMReference self, uint32_t address) {
  const Address list = List(self);
  uint32_t n = ListCount(list);
  for (uint32_t i = 0; i < n; ++i) {
    if (ListAt(list, i) != address) continue;
    // Closes the gap and keeps the order: removing A from A, B, C leaves B, C. Only the first
    // match is removed.
    for (uint32_t j = i; j + 1 < n; ++j) SetListAt(list, j, ListAt(list, j + 1));
    Board::Store32(list, --n);
    break;
  }
  if (n == 0) DestroyServer(self);
}

void DNSResolver_UnregisterAllDNS(RAMReference self) {
  // Only the count is reset; the buffer stays for the next registration.
  if (!List(self).IsNil()) Board::Store32(List(self), 0);
  DestroyServer(self);
}

void DNSResolver_ClearAddressCache(RAMReference self) { dns_cache::Clear(Cache(self)); }

std::vector<uint32_t> DNSResolver_Servers(RAMReference self) {
  std::vector<uint32_t> servers;
  for (uint32_t i = 0; i < ListCount(List(self)); ++i) servers.push_back(ListAt(List(self), i));
  return servers;
}

void DNSResolver_HandlePDU(RAMReference self, Address pdu) {
  const UDPPDUInfoView info(pdu);
  // A dns::Message is one contiguous range, so a datagram spread over several chunks cannot be
  // read and is dropped.
  if (!info.Next().GetAddress().IsNil()) return;
  const std::vector<uint32_t> servers = DNSResolver_Servers(self);
  if (std::find(servers.begin(), servers.end(), info.LocalIP()) == servers.end()) return;
  HandleResponse(self, info.LocalIP(), dns::Message{info.BufPtr(), info.Length()});
}

uint32_t DNSResolver_GetHostByName(RAMReference self, std::string_view name) {
  const Address query = NewLockedBuffer(dns::kMostQuery);
  const uint32_t length = dns::BuildQuery(query, name, dns::kTypeA, uint16_t(ReadWordField(self, f::kDNRID)));
  uint32_t result = 0;
  if (length != 0) {
    NextID(self);
    std::string wire;
    // Copies the question's name out of the query, without the 12 header bytes and the 4 of type
    // and class, as the key for the cache. For "a.b" the query has 21 bytes and the key is bytes
    // 12 to 16: 1 a 1 b 0.
    for (uint32_t i = dns::kHeaderSize; i + 4 < length; ++i) wire.push_back(char(Board::Load8(query + i)));
    const Address cache = Cache(self);
    const dns_cache::NodeView node = HandleRequest(
        self, [&](uint32_t start) { return dns_cache::FindByName(cache, start, wire); }, query, length);
    // A cached failure has a nonzero status: it ends the wait but leaves the result 0, which is
    // taken as not found.
    if (!node.GetAddress().IsNil() && node.Status() == 0) result = node.NodeAddress();
  }
  DestroyLockedBuffer(query);
  // The buffer is destroyed first because FailLookup does not return.
  if (result == 0) FailLookup(self);
  return result;
}

std::string DNSResolver_GetHostByAddress(RAMReference self, uint32_t address) {
  const Address query = NewLockedBuffer(dns::kMostQuery);
  const uint32_t length =
      dns::BuildQuery(query, dns::ReverseLookupName(address), dns::kTypePTR, uint16_t(ReadWordField(self, f::kDNRID)));
  std::string result;
  if (length != 0) {
    NextID(self);
    const Address cache = Cache(self);
    const dns_cache::NodeView node = HandleRequest(
        self, [&](uint32_t start) { return dns_cache::FindByAddress(cache, start, address); }, query, length);
    if (!node.GetAddress().IsNil() && node.Status() == 0) {
      const std::string wire = node.NameWire();
      // Turns lengths into dots: 1 a 2 b c 0 becomes "a.bc.". A name holding only the empty label
      // leaves the result empty and so counts as not found.
      for (size_t i = 0; i < wire.size() && wire[i] != 0;) {
        const size_t n = uint8_t(wire[i]);
        result.append(wire, i + 1, n);
        result.push_back('.');
        i += n + 1;
      }
    }
  }
  DestroyLockedBuffer(query);
  if (result.empty()) FailLookup(self);
  return result;
}

void DNSResolver_ResetClass(RAMReference self, int32_t today) {
  DNSResolver_UnregisterAllDNS(self);
  // Another reset on the same day keeps the cache, and so does a clock set back to an earlier day,
  // since only a later date passes this test.
  if (int32_t(ReadWordField(self, f::kLastClearedDate)) < today) {
    DNSResolver_ClearAddressCache(self);
    WriteWordField(self, f::kLastClearedDate, uint32_t(today));
  }
}

// A null pointer brings back RunNext.
void SetDNSResolverYield(DNSResolverYield yield) { gYield = yield; }

namespace {

using namespace native_routine_table;
using hardware_server_code_words::InstallNamedRoutines;
using hardware_server_code_words::NamedRoutine;

// Adapters from argument words to the functions above: s is the receiver and a.words holds the
// arguments. Functions without a result return 0 through the comma operator.
const NamedRoutine kRoutines[] = {
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord { return DNSResolver_ClearAddressCache(Ref(s)), 0; },
     "DNSResolver_ClearAddressCache"},
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return DNSResolver_RegisterDNS(Ref(s), W(a.words[0])), 0; },
     "DNSResolver_RegisterDNS"},
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return DNSResolver_UnregisterDNS(Ref(s), W(a.words[0])), 0; },
     "DNSResolver_UnregisterDNS"},
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord { return DNSResolver_UnregisterAllDNS(Ref(s)), 0; },
     "DNSResolver_UnregisterAllDNS"},
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return DNSResolver_HandlePDU(Ref(s), Address(W(a.words[0]))), 0;
     },
     "DNSResolver_HandlePDU"},
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // No text is not looked up (the empty name cannot be asked).
       const RAMReference text = Ref(a.words[0]);
       return DNSResolver_GetHostByName(Ref(s), Object_HasObject(text.Value()) ? TextToString(text) : std::string());
     },
     "DNSResolver_GetHostByName"},
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The temporary string lives to the end of this statement, so the pointer stays valid while
       // the text is made.
       return NewTextFromLiteral(DNSResolver_GetHostByAddress(Ref(s), W(a.words[0])).c_str()).Value();
     },
     "DNSResolver_GetHostByAddress"},
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord { return DNSResolver_Init(Ref(s)), 0; }, "DNSResolver_Init"},
    {[](ArgumentWord, A, uint32_t) -> ArgumentWord {
       // The receiver is ignored: the reset applies to iDNSResolver, and without such an object
       // nothing happens.
       if (Object_HasObject(iDNSResolver.Value())) DNSResolver_ResetClass(iDNSResolver, LocalDate());
       return 0;
     },
     "DNSResolver_ResetClass"},
};

// The image's resolver and its two failures.
const ImageIndexical kIndexicals[] = {
    {"iDNSResolver", &iDNSResolver},
    {"iNoDNSRegistered", &iNoDNSRegistered},
    {"iDNSLookupFailed", &iDNSLookupFailed},
};

}  // namespace

void InstallDNSResolverRoutines() {
  InstallNamedRoutines(kRoutines, kDNSResolverFirst);
  RegisterImageIndexicals(kIndexicals);
}
