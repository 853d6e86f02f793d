#include "Tools/CommonTools/ObjectCompiler/FullContact.h"

#include <cstring>

#include "Tools/CommonTools/ObjectCompiler/InstanceImage.h"
#include "Tools/CommonTools/ObjectCompiler/TextEncoding.h"
#include "Tools/CommonTools/Shared/ToolFrame.h"

namespace {

constexpr size_t kMostFields = 128;
constexpr uint32_t kFullContactCountMask = 255;
constexpr size_t kMostStringBytes = 255;

struct Part {
  const char* name;
  int kind;
  uint32_t mask;
  int slot;
};

// In their order; the name record's parts have 15 slots (numNameParts).
constexpr Part kNameParts[] = {
    {"romanGivenName", 0, 0x1F, 0},          {"romanSurname", 0, 0x1E0, 1},
    {"nativeGivenName", 0, 0x3E00, 2},       {"nativeSurname", 0, 0x3C000, 3},
    {"romanFullName", 0, 0xC0000, 4},        {"sortNameSurname", 2, 0x60000000, 5},
    {"sortOrder", 2, 0x7, 6},                {"romanHonorific", 2, 0x38, 7},
    {"romanQualifier", 2, 0x1C0, 8},         {"nativeHonorific", 2, 0xE00, 9},
    {"nativeQualifier", 2, 0x7000, 10},      {"sortNameGivenName", 2, 0x18000, 11},
    {"romanNickname", 2, 0x3E0000, 12},      {"nativeFullName", 2, 0xC00000, 13},
    {"nativeNickname", 2, 0x1F000000, 14},
};

constexpr Part kPostalParts[] = {
    {"jobTitle", 3, 0x3F, 5},     {"company", 3, 0xFC0, 6},      {"streetAddress", 0, 0x1F8, 4},
    {"city", 1, 0x1F, 0},         {"postalRegion", 1, 0xF00, 2}, {"postalCode", 1, 0xF000, 3},
    {"countryCode", 1, 0xE0, 1},
};

struct AddressType {
  const char* name;
  uint32_t kind;
  uint32_t subtype;
};

constexpr uint32_t kTelephoneKind = 1;
constexpr uint32_t kEmailKind = 3;
constexpr AddressType kAddressTypes[] = {
    {"phone", kTelephoneKind, 0}, {"fax", kTelephoneKind, 1}, {"pager", kTelephoneKind, 2},
    {"email", kEmailKind, 0},     {"website", 2, 1},          {"note", 2, 2},
};

// 1-based position in the table, 0 when the name is none of it.
template <size_t N>
int indexIn(const Part (&table)[N], const std::string& name) {
  for (size_t i = 0; i < N; ++i)
    if (name == table[i].name) return static_cast<int>(i) + 1;
  return 0;
}

const AddressType* addressTypeNamed(const std::string& name) {
  for (const AddressType& each : kAddressTypes)
    if (name == each.name) return &each;
  return nullptr;
}

using Bytes = std::vector<uint8_t>;

Bytes encoded(const std::string& literal) {
  Bytes bytes;
  StyleTables styles;
  encodeText(literal.c_str(), true, styles, false, bytes);
  return bytes;
}

void appendWord(Bytes& out, uint32_t word) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(word >> shift));
}

// One length byte, then the bytes.
bool appendString(Bytes& out, const Bytes& text) {
  if (text.size() > kMostStringBytes) {
    reportError("a FullContact text of %u bytes is longer than the %u a record can hold",
                static_cast<unsigned>(text.size()), static_cast<unsigned>(kMostStringBytes));
    return false;
  }
  out.push_back(static_cast<uint8_t>(text.size()));
  out.insert(out.end(), text.begin(), text.end());
  return true;
}

uint32_t wordsFor(size_t bytes) { return static_cast<uint32_t>((bytes + 3) / 4); }

// The raw literal up to its first newline (written "\n" or as one).
std::string firstLine(const std::string& literal) {
  size_t end = literal.size();
  size_t escaped = literal.find("\\n");
  if (escaped < end) end = escaped;
  size_t raw = literal.find('\n');
  if (raw < end) end = raw;
  return literal.substr(0, end);
}

// The header words of a multi-part record, its description and its parts'
// strings in slot order.
Bytes multiPartRecord(bool postal, const std::vector<std::pair<const Part*, Bytes>>& parts,
                      const Bytes* description, bool* ok) {
  uint32_t w1 = postal ? 0xC200FFFF : 0x003FFFFF;
  uint32_t w2 = postal ? 0xBFFFFFFF : 0xFFFFFFFF;
  uint32_t w3 = 0xFFFFFFFF;
  bool hasW2 = postal;
  bool hasW3 = false;
  for (const auto& [part, value] : parts) {
    switch (part->kind) {
      case 0: w1 &= ~part->mask; break;
      case 1: w2 &= ~part->mask; break;
      case 2:
        w1 &= ~0x200000u;
        w2 &= ~part->mask;
        hasW2 = true;
        break;
      default:
        w1 |= 0x30000000u;
        w2 &= ~0x80000000u;
        w3 &= ~part->mask;
        hasW3 = true;
    }
  }
  if (description) w1 &= ~0xF000u;
  Bytes strings;
  if (description) *ok &= appendString(strings, *description);
  for (int slot = 0; slot < 15; ++slot)
    for (const auto& [part, value] : parts)
      if (part->slot == slot) *ok &= appendString(strings, value);
  size_t header = 4 * (1 + (hasW2 ? 1 : 0) + (hasW3 ? 1 : 0));
  w1 |= wordsFor(header + strings.size()) << (postal ? 16 : 22);
  Bytes record;
  appendWord(record, w1);
  if (hasW2) appendWord(record, w2);
  if (hasW3) appendWord(record, w3);
  record.insert(record.end(), strings.begin(), strings.end());
  return record;
}

void padToWord(InstanceImage& image) {
  static const uint8_t zero[3] = {};
  if (uint32_t odd = image.extraLength() % 4) image.appendExtra(zero, 4 - odd);
}

}  // namespace

bool FullContact::name(const char* fieldName) {
  std::string field = fieldName;
  while (!field.empty() && field.back() >= '0' && field.back() <= '9') field.pop_back();
  if (fields.empty() && field == "extra") plainData = true;
  if (plainData) return false;
  if (fields.size() >= kMostFields) {
    if (!tooMany) reportError("too many fields in FullContact");
    tooMany = true;
    return true;
  }
  checkOrder(field);
  fields.push_back({field, ""});
  return true;
}

void FullContact::setText(const char* literal) {
  if (!fields.empty() && !tooMany) fields.back().value += literal;
}

void FullContact::checkOrder(const std::string& field) {
  bool telephone = telephoneJustBefore;
  telephoneJustBefore = false;
  if (int part = indexIn(kNameParts, field)) {
    uint32_t bit = 1u << part;
    if (sawDescription)
      reportError("saw %s after an address description", field.c_str());
    else if (namePartsSeen & bit)
      reportError("saw %s twice", field.c_str());
    else if (part < lastNamePart)
      reportError("saw %s before %s, which must come first", kNameParts[lastNamePart - 1].name, field.c_str());
    namePartsSeen |= bit;
    if (part > lastNamePart) lastNamePart = part;
    return;
  }
  if (field == "description") {
    if (namePartsSeen == 0)
      reportError("name missing from full contact");
    else if (descriptionPending)
      reportError("description with no address in full contact");
    sawDescription = descriptionPending = true;
    inPostal = false;
    lastPostalPart = 0;
    postalPartsSeen = 0;
    return;
  }
  if (const AddressType* type = addressTypeNamed(field)) {
    if (!descriptionPending) reportError("address type without a description in full contact");
    descriptionPending = inPostal = false;
    telephoneJustBefore = type->kind == kTelephoneKind;
    return;
  }
  if (field == "extension") {
    if (!telephone) reportError("extension without a preceding phone number");
    return;
  }
  if (int part = indexIn(kPostalParts, field)) {
    uint32_t bit = 1u << part;
    if (!sawDescription) {
      reportError("saw %s before any address descriptions", field.c_str());
    } else if (descriptionPending) {
      descriptionPending = false;
      inPostal = true;
    } else if (!inPostal) {
      reportError("address type without a description in full contact");
    } else if (postalPartsSeen & bit) {
      reportError("saw %s twice", field.c_str());
    } else if (part < lastPostalPart) {
      reportError("saw %s before %s, which must come first", kPostalParts[lastPostalPart - 1].name, field.c_str());
    }
    postalPartsSeen |= bit;
    if (part > lastPostalPart) lastPostalPart = part;
    return;
  }
  reportError("field name %s not allowed in a full contact", field.c_str());
}

FullContact::Bytes FullContact::nameRecord(size_t end, bool* ok) {
  std::vector<std::pair<const Part*, Bytes>> parts;
  uint32_t seen = 0;
  for (size_t i = 0; i < end; ++i) {
    int part = indexIn(kNameParts, fields[i].name);
    if (!part) continue;
    if (seen & (1u << part)) {
      reportError("Field name \"%s\" already defined for description \"%s\" in FullContact definition",
                  fields[i].name.c_str(), "");
      *ok = false;
    }
    seen |= 1u << part;
    Bytes value = encoded(fields[i].value);
    if (!value.empty()) parts.push_back({&kNameParts[part - 1], value});
  }
  return multiPartRecord(false, parts, nullptr, ok);
}

FullContact::Bytes FullContact::postalRecord(const std::string& description, size_t& at, bool* ok) {
  std::vector<std::pair<const Part*, Bytes>> parts;
  uint32_t seen = 0;
  for (; at < fields.size() && fields[at].name != "description"; ++at) {
    int part = indexIn(kPostalParts, fields[at].name);
    if (!part) continue;
    if (seen & (1u << part)) {
      reportError("Field name \"%s\" already defined for description \"%s\" in FullContact definition",
                  fields[at].name.c_str(), description.c_str());
      *ok = false;
    }
    seen |= 1u << part;
    Bytes value = encoded(fields[at].value);
    if (!value.empty()) parts.push_back({&kPostalParts[part - 1], value});
  }
  Bytes encodedDescription = encoded(description);
  return multiPartRecord(true, parts, encodedDescription.empty() ? nullptr : &encodedDescription, ok);
}

FullContact::Bytes FullContact::singleRecord(const std::string& description, size_t& at, bool* ok) {
  const AddressType* type = addressTypeNamed(fields[at].name);
  std::string value = fields[at++].value;
  uint32_t w1 = type->kind << 24 | type->subtype << 28 | 0xC000FFFFu;
  uint32_t w2 = 0xBFFFFFFF;
  Bytes first;
  Bytes second;
  bool hasExtension = false;
  uint32_t extension = 0;
  if (type->kind == kTelephoneKind) {
    std::string number = value;
    std::string country = "+1";
    if (!value.empty() && value[0] == '+') {
      std::string line = firstLine(value);
      size_t blank = line.find(' ');
      country = line.substr(0, blank);
      number = blank == std::string::npos ? "" : line.substr(blank + 1);
    }
    first = encoded(country);
    second = encoded(number);
    w2 &= ~0x0F000000u;
    if (!second.empty()) w1 &= ~0x7Fu;
    if (at < fields.size() && fields[at].name == "extension") {
      const std::string& digits = fields[at++].value;
      uint64_t parsed = 0;
      bool valid = !digits.empty();
      for (char c : digits) {
        if (c < '0' || c > '9' || parsed > 0xFFFFFFFFull) valid = false;
        if (valid) parsed = parsed * 10 + static_cast<uint32_t>(c - '0');
      }
      if (!valid || parsed > 0xFFFFFFFFull) {
        reportError("extension '%s' is not a decimal number of 32 bits", digits.c_str());
        *ok = false;
      }
      hasExtension = true;
      extension = static_cast<uint32_t>(parsed);
      w2 &= ~0x80000000u;
    }
  } else if (type->kind == kEmailKind) {
    std::string line = value;
    size_t split = line.find_first_of(" @");
    first = encoded(line.substr(0, split));
    if (split != std::string::npos) second = encoded(firstLine(line.substr(split + 1)));
    if (!first.empty()) w1 &= ~0x1C0u;
    if (!second.empty()) w1 &= ~0x3Fu;
  } else {
    first = encoded(value);
    if (!first.empty()) w1 &= ~0x1F8u;
  }
  Bytes encodedDescription = encoded(description);
  if (!encodedDescription.empty()) w1 &= ~0xF000u;
  Bytes strings;
  for (const Bytes* text : {&encodedDescription, &first, &second})
    if (!text->empty()) *ok &= appendString(strings, *text);
  size_t header = type->kind == kEmailKind ? 4 : 8;
  if (hasExtension) header += 4;
  w1 |= wordsFor(header + strings.size()) << 16;
  Bytes record;
  appendWord(record, w1);
  if (type->kind != kEmailKind) appendWord(record, w2);
  if (hasExtension) appendWord(record, extension);
  record.insert(record.end(), strings.begin(), strings.end());
  return record;
}

void FullContact::finish(InstanceImage& image) {
  if (plainData) return;
  if (descriptionPending) reportError("description with no address in full contact");
  if (toolRun().errorReported) return;
  size_t firstDescription = 0;
  while (firstDescription < fields.size() && fields[firstDescription].name != "description") ++firstDescription;
  bool ok = true;
  Bytes record = nameRecord(firstDescription, &ok);
  if (ok) image.appendExtra(record.data(), static_cast<uint32_t>(record.size()));
  uint32_t addresses = 0;
  for (size_t at = firstDescription; at < fields.size();) {
    std::string description = fields[at++].value;
    if (at >= fields.size()) break;
    if (indexIn(kPostalParts, fields[at].name))
      record = postalRecord(description, at, &ok);
    else if (addressTypeNamed(fields[at].name))
      record = singleRecord(description, at, &ok);
    else
      continue;
    padToWord(image);
    image.appendExtra(record.data(), static_cast<uint32_t>(record.size()));
    ++addresses;
  }
  padToWord(image);
  if (addresses > kFullContactCountMask) reportError("too many addresses in FullContact (at most 255)");
  if (!image.storeField(24, 8, addresses & kFullContactCountMask))
    reportError("internal error: a FullContact has no first field for its address count");
}
