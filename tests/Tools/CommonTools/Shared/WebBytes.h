// The bytes of a byte web, for comparing with bytes written out by hand.
#pragma once

#include <cstdint>
#include <cstdio>
#include <vector>

#include "Tools/CommonTools/Shared/ByteWeb.h"

inline std::vector<uint8_t> WebBytes(const ByteWeb& web) {
  std::FILE* file = std::tmpfile();
  web.writeTo(file);
  std::rewind(file);
  std::vector<uint8_t> bytes;
  for (int ch; (ch = std::fgetc(file)) != EOF;) bytes.push_back(static_cast<uint8_t>(ch));
  std::fclose(file);
  return bytes;
}
