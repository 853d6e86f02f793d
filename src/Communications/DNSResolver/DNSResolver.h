// DNSResolver (provisional class 2386): the name resolver, one instance,
// iDNSResolver.
//   RegisterDNS (address)     appends a name server (0 ignored); the first
//                             makes and opens the UDP server (port chosen
//                             by the UDP layer, checksums checked)
//   UnregisterDNS (address)   removes it; the last one destroys the server
//   UnregisterAllDNS          forgets every server and destroys the server
//   ClearAddressCache         destroys every cache node
//   HandlePDU (UDPPDUInfo)    a single-chunk datagram from a registered
//                             server is taken as a response to a waiting
//                             query
//   GetHostByName (text), GetHostByAddress (address)  lookups that fail
//                             with iNoDNSRegistered (no server) or
//                             iDNSLookupFailed
// A lookup sends its query to each server in turn and polls the cache,
// yielding, until the answer comes or the time-out passes (5000 ms, then
// half as much again each pass: 3 passes with one server, 2 with more);
// the server that gave a final answer moves to the front of the list.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Underpinnings/ObjectFramework/References.h"
#include "SystemNumbers.h"

#define TAVEL_GENERATED_HEADER "DNSResolver.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kDNSResolverClass{2386};  // provisional

extern RAMReference iDNSResolver;
extern RAMReference iNoDNSRegistered;
extern RAMReference iDNSLookupFailed;

namespace dns_resolver_operations {
inline constexpr OperationNumber kClearAddressCache = operation_ClearAddressCache;
inline constexpr OperationNumber kRegisterDNS = operation_RegisterDNS;
inline constexpr OperationNumber kUnregisterDNS = operation_UnregisterDNS;
inline constexpr OperationNumber kUnregisterAllDNS = operation_UnregisterAllDNS;
inline constexpr OperationNumber kGetHostByName = operation_GetHostByName;
inline constexpr OperationNumber kGetHostByAddress = operation_GetHostByAddress;
}  // namespace dns_resolver_operations

namespace dns_resolver_fields {
inline constexpr uint32_t kServer = _DNSResolver_server_fixedOffset_;
inline constexpr uint32_t kDNSList = _DNSResolver_dnsList_fixedOffset_;
inline constexpr uint32_t kDNRID = _DNSResolver_dnrID_fixedOffset_;
inline constexpr uint32_t kCache = _DNSResolver_cache_fixedOffset_;
inline constexpr uint32_t kLastClearedDate = _DNSResolver_lastClearedDate_fixedOffset_;
inline constexpr uint32_t kFixedWords = (_DNSResolver_fixedOffset_ + _DNSResolver_leafSize_) / 4;
}  // namespace dns_resolver_fields

// The most name servers registered at once; more are ignored.
inline constexpr uint32_t kMostNameServers = 8;
inline constexpr uint32_t kFirstTimeout = 5000;
inline constexpr uint16_t kNameServerPort = 53;

void DNSResolver_Init(RAMReference self);
void DNSResolver_RegisterDNS(RAMReference self, uint32_t address);
void DNSResolver_UnregisterDNS(RAMReference self, uint32_t address);
void DNSResolver_UnregisterAllDNS(RAMReference self);
void DNSResolver_ClearAddressCache(RAMReference self);
void DNSResolver_HandlePDU(RAMReference self, Address pdu);
// The name servers in the order they are tried.
std::vector<uint32_t> DNSResolver_Servers(RAMReference self);
// Both fail with iNoDNSRegistered when no server is registered, else with
// iDNSLookupFailed, when nothing is found.
uint32_t DNSResolver_GetHostByName(RAMReference self, std::string_view name);
// The dotted name ending with ".".
std::string DNSResolver_GetHostByAddress(RAMReference self, uint32_t address);
// At boot: the servers forgotten; the cache cleared unless it was last
// cleared today.
void DNSResolver_ResetClass(RAMReference self, int32_t today);

// What a lookup does while it waits: RunNext unless a test steps the
// clock itself.
using DNSResolverYield = void (*)();
void SetDNSResolverYield(DNSResolverYield yield);

void InstallDNSResolverRoutines();
