// Reading the text of an incoming Internet message: its header blocks, the
// encoded words in their field bodies, the addresses of an address list and
// the Date field.
//
//   ReadMessageHeaders  one header block from a reader, examined in the
//                       reader's look-ahead window (at most 240 bytes at a
//                       time) and consumed in bulk; continuation lines are
//                       unfolded, encoded words decoded, and each field goes
//                       to a content-type label ("Content-Type" in any
//                       letter case to SetUpContentTypeLabel, every other
//                       field as a tag) or to a filter. On return the reader
//                       stands just after the empty line that ends the
//                       block, or at the end of the data. A field ended by
//                       the end of the data is delivered too.
//   DecodeRFC1522Words  replaces each encoded word "=?charset?B|Q?text?=" by
//                       the characters the registered part decoder for that
//                       charset reads from it; white space between two
//                       adjacent encoded words goes. A word no decoder
//                       accepts stays as written.
//   ExtractRFC822Info   one address of an address list: its display name and
//                       its address, and how many characters it took (the
//                       "," or ";" that ended it included).
//   ExtractFromDateLine the body of a Date field as the local date and time;
//                       false (outputs untouched) when it is no complete
//                       date line.
//
// Nothing here fails on bad input: malformed text is absorbed.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Underpinnings/ObjectFramework/References.h"

namespace rfc822 {

// Called twice a field: with a nil body (the name phase, whose answer says
// whether the body is wanted: non-zero yes), then with the finished body
// (the answer is ignored). Texts are the reader's: copy what is kept.
using HeaderFilter = uint32_t (*)(RAMReference name, RAMReference body, void* parameter);

// The default filter's record: the name of the field looked for (null once
// found) and a copy of the body of the first field of that name.
struct DefaultFilterRecord {
  const char* name = nullptr;
  RAMReference result;
};
uint32_t DefaultHeaderFilter(RAMReference name, RAMReference body, void* record);

// With neither a label nor a filter, the default filter looks for the field
// named by `parameter` (an 8-bit string) and its body is the answer (nil
// when absent); otherwise the answer is nil. With `strictLineEnds` only
// CR LF ends a line; without it a bare LF does too, and a byte of 0x80 or
// more at the start of a line ends the block (left unread).
RAMReference ReadMessageHeaders(RAMReference reader, RAMReference label, bool strictLineEnds, HeaderFilter filter,
                                void* parameter);

std::u16string DecodeRFC1522Words(std::u16string text);
// One encoded word at the start of `characters` (at most `length` of them):
// its decoded characters, with `length` set to the characters it took; or
// false when it is no encoded word or no registered decoder takes its
// charset.
bool DecodeEncodedWord(const char16_t* characters, size_t& length, std::u16string& decoded);

// Reads from `start`, at most `length` characters; `consumed` tells how many
// were taken. Without a default domain (empty) a bare local part stays
// alone.
struct AddressInfo {
  std::u16string name;
  std::u16string address;
  size_t consumed = 0;
};
AddressInfo ExtractRFC822Info(std::u16string_view text, std::u16string_view defaultDomain);
// Every address of an address list, in order, read one after the other by
// their consumed lengths; entries with neither a name nor an address (an
// empty item between two commas) are left out.
std::vector<AddressInfo> AddressList(std::u16string_view text, std::u16string_view defaultDomain);
// The objects' form: fills the two texts; with a range (start, length) reads
// from its start at most its length and sets the length to the characters
// consumed.
struct AddressRange {
  uint32_t start = 0;
  uint32_t length = 0;
};
void ExtractRFC822Info(RAMReference text, AddressRange* range, RAMReference defaultDomain, RAMReference name,
                       RAMReference address);

// Universal date and time from the line; false when it is not a complete
// date line or a part of it is out of range.
bool ParseDateLine(std::string_view line, int32_t& date, uint32_t& time);
bool ExtractFromDateLine(RAMReference text, int32_t* date, uint32_t* time);

}  // namespace rfc822
