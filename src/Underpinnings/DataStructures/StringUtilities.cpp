/*
 * Copies, joins, length-prefixes and reverses byte strings; a copy is a join with a null second
 * string.
 */
#include "Underpinnings/DataStructures/StringUtilities.h"

#include <cstring>
#include <new>
#include <utility>

#include "Underpinnings/DataStructures/Assertion.h"

char* copyString(const char* string) {
  if (!string) return nullptr;
  return concatenateStrings(string, nullptr);
}

char* concatenateStrings(const char* first, const char* second) {
  size_t firstLength = first ? std::strlen(first) : 0;
  size_t secondLength = second ? std::strlen(second) : 0;
  // The nothrow form turns a lack of memory into a null result. The extra byte is the terminator,
  // so two null strings give an empty string.
  char* joined = new (std::nothrow) char[firstLength + secondLength + 1];
  if (!joined) return nullptr;
  if (firstLength) std::memcpy(joined, first, firstLength);
  if (secondLength) std::memcpy(joined + firstLength, second, secondLength);
  joined[firstLength + secondLength] = 0;
  return joined;
}

void makePascalString(const char* string, unsigned char* destination) {
  size_t len = string ? std::strlen(string) : 0;
  // The length must fit one byte: 300 is reported and stored as 255.
  if (!DATA_STRUCTURE_CHECK(len <= 255, "len <= 255")) len = 255;
  destination[0] = static_cast<unsigned char>(len);
  if (len) std::memcpy(destination + 1, string, len);
}

void reverseString(char* bytes, int32_t count) {
  // For a count of 5 this swaps 0 with 4 and 1 with 3.
  for (int32_t low = 0, high = count - 1; low < high; ++low, --high)
    std::swap(bytes[low], bytes[high]);
}
