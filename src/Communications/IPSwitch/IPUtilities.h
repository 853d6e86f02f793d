// Dotted-decimal text and 32-bit IP addresses (the first part in the most
// significant byte).
//   TextToIPAddress (characters)  the address, or 0 for text that is not
//                        one: only the first 15 characters count; spaces
//                        and tabs are skipped; an empty part counts 0; a
//                        part of 256 or more, any other character, or
//                        other than four parts gives 0; one "." after the
//                        fourth part is allowed
//   IPAddressToText (address)     the four bytes in decimal joined by "."
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

uint32_t TextToIPAddress(std::string_view text);
std::string IPAddressToText(uint32_t address);
