/*
 * Turns a text into an IP address word, using 0 throughout as the mark for not found yet, so that
 * parsing, host name lookup and the final failure can follow one another.
 */
#include "Communications/DNSResolver/MakeIPAddress.h"

#include <string>

#include "BuildingBlocks/Text/Text.h"
#include "Communications/DNSResolver/DNSResolver.h"
#include "Communications/IPSwitch/IPUtilities.h"
#include "Communications/tinyip/TinyIP.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "SystemNumbers.h"

uint32_t MakeIPAddress(RAMReference text) {
  const std::string characters = Object_HasObject(text.Value()) ? TextToString(text) : std::string();
  uint32_t address = TextToIPAddress(characters);
  // A nil text has become an empty string by now, so it skips the lookup and fails below without
  // asking a resolver.
  if (address == 0 && !characters.empty()) {
    const uint32_t streamClass = ipTCPStreamClass();
    if (streamClass != 0)
      address = uint32_t(
          ClassMethod(ClassNumber(streamClass), operation_ResolveHostname, Arguments(text.Value())));
    else if (Object_HasObject(iDNSResolver.Value()))
      address = uint32_t(ObjectMethod(iDNSResolver.Value(), dns_resolver_operations::kGetHostByName, Arguments(text.Value())));
  }
  if (address == 0) Fail(iDNSLookupFailed);
  return address;
}
