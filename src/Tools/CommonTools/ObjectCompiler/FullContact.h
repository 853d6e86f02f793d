// The pseudo-fields of a full contact and their encoding: name parts, then
// address descriptions, each followed by its address (a telephone-like
// number with an optional extension, an e-mail address, a web site, a note
// or the parts of a postal address). The names are checked for order as
// they arrive; when the instance is finished the name record and one
// record per address are written into its extra data, and the number of
// addresses into the low 8 bits of its first field.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class InstanceImage;

class FullContact {
 public:
  // Takes the name of the next pseudo-field (digits at its end ignored).
  // False when the contact holds plain extra data instead ("extra" first).
  bool name(const char* fieldName);
  void setText(const char* literal);
  bool isPlainData() const { return plainData; }
  // Writes the records, unless an error was reported in the run.
  void finish(InstanceImage& image);

 private:
  struct Field {
    std::string name;
    std::string value;
  };
  using Bytes = std::vector<uint8_t>;

  void checkOrder(const std::string& field);
  Bytes nameRecord(size_t end, bool* ok);
  Bytes postalRecord(const std::string& description, size_t& at, bool* ok);
  Bytes singleRecord(const std::string& description, size_t& at, bool* ok);

  std::vector<Field> fields;
  bool plainData = false;
  bool tooMany = false;
  // Order state.
  int lastNamePart = 0;
  uint32_t namePartsSeen = 0;
  bool sawDescription = false;
  bool descriptionPending = false;
  bool telephoneJustBefore = false;
  bool inPostal = false;
  int lastPostalPart = 0;
  uint32_t postalPartsSeen = 0;
};
