#include "Tools/CommonTools/ObjectCompiler/FormItems.h"

#include <cstring>
#include <vector>

#include "Tools/CommonTools/ObjectCompiler/InstanceImage.h"
#include "Tools/CommonTools/ObjectCompiler/TextEncoding.h"
#include "Tools/CommonTools/Shared/ToolFrame.h"

namespace {

constexpr uint32_t kShortLengthLimit = 128;
constexpr uint32_t kMediumLengthLimit = 65536;
constexpr uint32_t kMostSkipped = 255;
constexpr uint32_t kMediumObjectLimit = 255;
constexpr uint32_t kMostObjects = 0xFFFFFF;
constexpr uint8_t kLongerForm = 0x80;
constexpr uint8_t kLongForm = 0xFF;

// The decimal number at the text, moved past; false when there are no
// digits, the number is 0 or it does not fit 32 bits.
bool readNumber(const char*& text, uint32_t* number) {
  uint64_t value = 0;
  const char* start = text;
  while (*text >= '0' && *text <= '9') {
    value = value * 10 + static_cast<uint32_t>(*text++ - '0');
    if (value > 0xFFFFFFFFu) return false;
  }
  *number = static_cast<uint32_t>(value);
  return text != start && value != 0;
}

void appendBigEndian(std::vector<uint8_t>& bytes, uint32_t value, uint32_t width) {
  for (uint32_t i = width; i-- > 0;) bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

}  // namespace

FormItems::Naming FormItems::name(const char* fieldName, InstanceImage& image, StyleTables& styles) {
  static constexpr char kPrefix[] = "formItem";
  if (std::strncmp(fieldName, kPrefix, sizeof kPrefix - 1) != 0) {
    reportError("expected form item data but saw %s", fieldName);
    return Naming::dropped;
  }
  const char* rest = fieldName + sizeof kPrefix - 1;
  uint32_t item = 0;
  if (!readNumber(rest, &item)) {
    reportError("ridiculous form item number in field %s", fieldName);
    return Naming::dropped;
  }
  if (item < current) {
    reportError("form item %d out of order", item);
    return Naming::dropped;
  }
  if (item > current) {
    writePending(image, styles, 0, false);
    current = item;
    objects = 0;
  }
  if (std::strncmp(rest, "Object", 6) == 0) {
    rest += 6;
    uint32_t object = 0;
    if (!readNumber(rest, &object) || *rest) {
      reportError("ridiculous form item object number in field %s", fieldName);
      return Naming::dropped;
    }
    if (object <= objects) {
      reportError("form item object %d out of order", object);
      return Naming::dropped;
    }
    if (object != objects + 1) {
      reportError("form item object %d is not the next one", object);
      return Naming::dropped;
    }
    ++objects;
    return Naming::object;
  }
  if (std::strncmp(rest, "Data", 4) == 0) {
    for (rest += 4; *rest >= '0' && *rest <= '9';) ++rest;
    if (!*rest) return Naming::data;
  }
  reportError("expected 'Object' or 'Data' in %s", fieldName);
  return Naming::dropped;
}

void FormItems::writePending(InstanceImage& image, StyleTables& styles, uint32_t dataLength, bool hasData) {
  if (current == 0 || current == lastWritten || (objects == 0 && !hasData)) return;
  writeRecord(image, dataLength);
  if (objects > 0) {
    if (!countWordInserted) {
      const uint8_t zero[4] = {};
      image.insertExtra(0, zero, 4);
      countWordInserted = true;
    }
    totalObjects += objects;
    image.rewriteExtra(2, 2, totalObjects & 0xFFFF);
  }
  lastWritten = current;
  styles.reset();
}

void FormItems::writeRecord(InstanceImage& image, uint32_t dataLength) {
  uint32_t skipped = current - lastWritten - 1;
  std::vector<uint8_t> record;
  if (objects == 0 && dataLength < kShortLengthLimit && skipped <= 1) {
    record.push_back(static_cast<uint8_t>(dataLength | (skipped == 1 ? 0x80 : 0)));
  } else if (dataLength < kMediumLengthLimit && skipped <= kMostSkipped && objects < kMediumObjectLimit) {
    record.push_back(kLongerForm);
    record.push_back(static_cast<uint8_t>(objects));
    record.push_back(static_cast<uint8_t>(skipped));
    appendBigEndian(record, dataLength, 2);
  } else {
    if (skipped > kMostSkipped) reportError("form item data skips too many items (>255)");
    if (objects > kMostObjects) reportError("form item has too many objects (>16,777,215)");
    record.push_back(kLongerForm);
    record.push_back(kLongForm);
    appendBigEndian(record, objects, 3);
    record.push_back(static_cast<uint8_t>(skipped));
    appendBigEndian(record, dataLength, 4);
  }
  image.appendExtra(record.data(), static_cast<uint32_t>(record.size()));
}
