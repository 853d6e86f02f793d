// USPostalAddressFormatter (class 1427): the postal formatter that fills
// in a US address's state and ZIP code from another contact in the city
// the user enters (see USPostalAddressFormatter.cdef).
#pragma once

#include <cstdint>
#include <span>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"
#include "SystemNumbers.h"

#define TAVEL_GENERATED_HEADER "USPostalAddressFormatter.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kUSPostalAddressFormatterClass = USPostalAddressFormatter_;

// The inherited entry of the part; then, for the city entered into an
// updating US address whose city was empty, the region and postal code of
// the first US address of the contacts in that city.
void USPostalAddressFormatter_EnterPostalAddressPart(RAMReference formatter, RAMReference address, uint32_t part,
                                                     RAMReference text);

std::span<const SystemMethod> USPostalAddressFormatterOperations();
void InstallUSPostalAddressFormatterRoutines();
