// The form items of a card instance: each named "formItem<n>Object<m>" (an
// object of the item, stored as the card's next list element) or
// "formItem<n>Data" (the item's data, which follows in the extra data).
// Each item written gets a record in front of its data: its data length,
// how many item numbers were skipped since the last one written and, in the
// longer forms, its object count. A word in front of the extra data counts
// the objects of all items.
#pragma once

#include <cstdint>

class InstanceImage;
class StyleTables;

class FormItems {
 public:
  enum class Naming { dropped, object, data };

  // What the field name names; dropped (reported) when it is not a form
  // item name in order. An item of a higher number than the current one
  // writes the current one's record first.
  Naming name(const char* fieldName, InstanceImage& image, StyleTables& styles);
  // The object number within its item of the last object named.
  uint32_t objectNumber() const { return objects; }
  // Writes the record of the current item, unless it was written last or
  // has neither objects nor data: before its data of the length, or with
  // no data when the item changes and when the card is finished.
  void writePending(InstanceImage& image, StyleTables& styles, uint32_t dataLength, bool hasData);

 private:
  void writeRecord(InstanceImage& image, uint32_t dataLength);

  uint32_t current = 0;
  uint32_t lastWritten = 0;
  uint32_t objects = 0;
  bool countWordInserted = false;
  uint32_t totalObjects = 0;
};
