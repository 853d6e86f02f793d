/*
 * Presents one object of the target through its class's descriptor: the block header before the
 * data gives its length and flags, and the descriptor gives the layout of its fixed fields. The
 * header is read at construction; the field layout, the fixed bytes and the owning cluster are
 * fetched on first use and then kept. Access to fields by name passes through FieldNamed, which
 * needs the layout alone, while Fields also demands the bytes. Whatever lies between the fixed
 * fields and the header's length is the extra data, which may be a typed list.
 */
#include "Tools/CommonTools/Debugger/PeerglassInstance.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "Tools/CommonTools/Debugger/PeerglassCluster.h"
#include "Tools/CommonTools/Debugger/PeerglassDereference.h"
#include "Tools/CommonTools/Debugger/PeerglassField.h"
#include "Tools/CommonTools/Debugger/PeerglassLocator.h"
#include "Tools/CommonTools/Debugger/PeerglassReference.h"
#include "Tools/CommonTools/Debugger/PeerglassTarget.h"
#include "Tools/CommonTools/Debugger/PeerglassToolScope.h"
#include "Tools/CommonTools/Shared/ClassDescriptor.h"
#include "Tools/CommonTools/Shared/FieldDescriptor.h"
#include "Tools/CommonTools/Shared/FieldsIterator.h"

namespace {

// The block header's words before the data: the header word (length in
// 8-byte units in its low byte, 0 for a large block; the unused tail bytes
// in bits 8 to 11; the flags above) and, for a large block, the word of
// its length in units in its low 29 bits.
constexpr PeerglassUint32 kHeaderWordDistance = 8;
constexpr PeerglassUint32 kLargeLengthDistance = 16;
// Drops the length byte and the three class bits on top; the tail count in bits 8 to 11 stays in
// the flags.
constexpr PeerglassUint32 kFlagsMask = 0x1FFFFF00;

struct ExtraListKind {
  PeerglassUint32 kind;
  const char* text;
  PeerglassUint32 elementSize;
};
// The element size of 0 marks data without elements. Kind numbers absent here are found by no
// search.
constexpr ExtraListKind kExtraListKinds[] = {
    {0, "unstructured data", 0},      {1, "halfwords", 2},
    {4, "integers", 4},               {5, "doublewords", 8},
    {7, "strong pointers", 4},        {8, "weak pointers", 4},
    {9, "class numbers", 4},          {10, "operation numbers", 4},
    {11, "class operation numbers", 4}, {12, "intrinsic operation numbers", 4},
    {13, "strong object references", 4}, {14, "weak object references", 4},
};

}  // namespace

// The class decides the C++ type, so that AsCluster can answer for cluster objects. The caller
// owns the result, which is null without a target or when memory is exhausted.
PeerglassInstance* PeerglassInstance::CreateInstance(PeerglassTarget* target, PeerglassUint32 classNumber,
                                                     PeerglassAddress address) {
  if (!target) return nullptr;
  PeerglassClass record(target, classNumber);
  if (record.Implements("ObjectCluster")) return new (std::nothrow) PeerglassCluster(target, classNumber, address);
  return new (std::nothrow) PeerglassInstance(target, classNumber, address);
}

PeerglassInstance::PeerglassInstance(PeerglassTarget* target, PeerglassUint32 classNumber, PeerglassAddress address)
    : target(target), record(target, classNumber), dataAddress(address) {
  ReadHeader();
}

PeerglassInstance::~PeerglassInstance() = default;

// The copy's constructor reads the header again, and the values of this object then replace it, so
// the copy agrees with the original even if the target has changed. Layout and bytes are not taken
// over; the copy fetches its own.
PeerglassInstance* PeerglassInstance::Clone() const {
  auto* copy = new (std::nothrow) PeerglassInstance(target, record.number(), dataAddress);
  if (copy) CopyHeaderTo(*copy);
  return copy;
}

void PeerglassInstance::CopyHeaderTo(PeerglassInstance& copy) const {
  copy.logicalLength = logicalLength;
  copy.headerFlags = headerFlags;
}

// Returns the length of the text. Without a cluster or a name in it the fixed sentence is written,
// cut to the buffer, so a positive result does not prove that the object is named.
int PeerglassInstance::Name(char* buffer, std::size_t length) {
  if (!buffer || length == 0) return 0;
  buffer[0] = 0;
  PeerglassCluster* cluster = OwningCluster();
  int named = cluster ? cluster->NameOf(AsReference(), buffer, length) : 0;
  if (named > 0) return named;
  std::snprintf(buffer, length, "%s", "This Object has no name");
  return static_cast<int>(std::strlen(buffer));
}

// The cluster that owns the page of the locator the object is named by.
PeerglassCluster* PeerglassInstance::OwningCluster() {
  if (owningClusterSought) return owningCluster ? owningCluster->AsCluster() : nullptr;
  // Set before the search, so a failed search is remembered too and not repeated for this
  // instance.
  owningClusterSought = true;
  PeerglassUint32 reference = PeerglassDereference::FollowHitchedIndirections(*target, AsReference());
  PeerglassUint32 cluster = target->ClusterOfLocatorPage(reference);
  if (cluster == 0) return nullptr;
  PeerglassDereference dereference(target, cluster);
  PeerglassInstance* referent = dereference.Referent();
  if (!referent || !referent->AsCluster()) return nullptr;
  // The dereference ends with this call; the clone kept in the member lets the returned pointer
  // outlive it.
  owningCluster.reset(referent->Clone());
  return owningCluster ? owningCluster->AsCluster() : nullptr;
}

void PeerglassInstance::ReadHeader() {
  BlockHeader header = ReadBlockHeader(*target, dataAddress);
  logicalLength = header.length;
  headerFlags = header.flags;
}

// Takes the address of the data, not of the block, since the header lies just below it. A small
// word of 0x80000305 has 5 units, one for the header, and a tail of 3, so (5 - 1) * 8 - 3 = 29
// bytes of data.
PeerglassInstance::BlockHeader PeerglassInstance::ReadBlockHeader(const PeerglassTarget& target,
                                                                  PeerglassAddress data) {
  PeerglassUint32 word = 0;
  if (target.ReadUnsigned(data - kHeaderWordDistance, 4, &word) != 0) return {};
  PeerglassUint32 units = word & 0xFF;
  PeerglassUint32 headerUnits = 1;
  // A length byte of 0 marks a large block, whose header takes two units. With 0x40000102 in the
  // length word and no tail, 258 units give (258 - 2) * 8 = 2048 bytes.
  if (units == 0) {
    if (target.ReadUnsigned(data - kLargeLengthDistance, 4, &units) != 0) return {};
    units &= 0x1FFFFFFF;
    headerUnits = 2;
  }
  PeerglassUint32 tail = (word >> 8) & 0xF;
  // A header claiming less than itself and its tail holds no data.
  if (units < headerUnits || (units - headerUnits) * 8 < tail) return {};
  return {(units - headerUnits) * 8 - tail, word & kFlagsMask};
}

// 0 when the fixed length is unknown. For an object without extra data this is the address just
// past its fixed fields, so the length must be asked as well.
PeerglassAddress PeerglassInstance::ExtraDataAddress() const {
  PeerglassInt32 fixed = FixedFieldsLength();
  return fixed < 0 ? 0 : dataAddress + static_cast<PeerglassUint32>(fixed);
}

PeerglassInt32 PeerglassInstance::ExtraDataLength() const { return Header().ExtraLength(FixedFieldsLength()); }

// The result is -1 when the fixed length is unknown or exceeds what the block holds, which also
// keeps the unsigned subtraction from wrapping. A length of 29 with 12 fixed bytes gives 17.
PeerglassInt32 PeerglassInstance::BlockHeader::ExtraLength(PeerglassInt32 fixed) const {
  if (fixed < 0 || static_cast<PeerglassUint32>(fixed) > length) return -1;
  return static_cast<PeerglassInt32>(length - static_cast<PeerglassUint32>(fixed));
}

namespace {

// The flag letters of every value of the header's bits 20 to 28 (one
// letter of "FRIENTLHX" or "-" each, bit 28 first) and of its bits 12 to
// 17 ("!" for 17, "O" for 16, "$Ss?" by 14 and 15, "P" when 12 or 13 is
// set), made when the library is built: a listing writes them for every
// row.
struct FlagLetterTables {
  // The rows have no terminator; FormatFlags copies them by count and adds its own.
  char high[512][9];
  char low[64][4];
};

constexpr FlagLetterTables MakeFlagLetterTables() {
  FlagLetterTables tables{};
  const char letters[] = "FRIENTLHX";
  for (unsigned value = 0; value < 512; ++value)
    for (int bit = 8; bit >= 0; --bit) tables.high[value][8 - bit] = (value >> bit) & 1 ? letters[8 - bit] : '-';
  for (unsigned value = 0; value < 64; ++value) {
    tables.low[value][0] = value & 0x20 ? '!' : '-';
    tables.low[value][1] = value & 0x10 ? 'O' : '-';
    tables.low[value][2] = "$Ss?"[(value >> 2) & 3];
    tables.low[value][3] = value & 3 ? 'P' : '-';
  }
  return tables;
}

constexpr FlagLetterTables kFlagLetterTables = MakeFlagLetterTables();

}  // namespace

// Two table rows make 13 letters, and the buffer needs room for the terminator after them. Flags
// of 0x10021000 give "F--------!-$P".
int PeerglassInstance::BlockHeader::FormatFlags(char* buffer) const {
  std::memcpy(buffer, kFlagLetterTables.high[(flags >> 20) & 0x1FF], 9);
  std::memcpy(buffer + 9, kFlagLetterTables.low[(flags >> 12) & 0x3F], 4);
  buffer[kFlagLetters] = 0;
  return kFlagLetters;
}

// The list starts with a word that has the kind in bits 24 to 27 and the count below: 0x04000003
// is three integers of 4 bytes. Each output may be null. A kind that is not in the table still
// returns 0 and leaves the outputs untouched, so callers set them beforehand.
int PeerglassInstance::ExtraListDetails(PeerglassUint32* count, PeerglassUint32* kind, PeerglassUint32* elementSize,
                                        const char** kindText) {
  // Less than 4 bytes cannot hold the list's own word.
  if (!ExtraIsList() || ExtraDataLength() < 4) return -1;
  PeerglassUint32 word = 0;
  if (target->ReadUnsigned(ExtraDataAddress(), 4, &word) != 0) return -1;
  PeerglassUint32 listKind = (word >> 24) & 0xF;
  for (const ExtraListKind& known : kExtraListKinds) {
    if (known.kind != listKind) continue;
    if (count) *count = word & 0xFFFFFF;
    if (kind) *kind = listKind;
    if (elementSize) *elementSize = known.elementSize;
    if (kindText) *kindText = known.text;
    break;
  }
  return 0;
}

// The word just before the data is the block's back reference; it is turned into a locator
// address, and the locator supplies the reference. 0 means that one of these steps failed.
PeerglassUint32 PeerglassInstance::AsReference() const {
  PeerglassUint32 backReference = 0;
  if (target->ReadUnsigned(dataAddress - 4, 4, &backReference) != 0) return 0;
  PeerglassAddress address = LocatorAddressOf(*target, backReference);
  if (address == 0) return 0;
  PeerglassLocator locator(target, address);
  return locator.address() == 0 ? 0 : locator.AsReference();
}

// The class compiler's layout: the ancestors' fields first; each class's
// fields start on a 32-bit boundary, and each field on its type's counted
// from its class's start (a double of a class that starts on an odd word
// lies on an odd word of the object, where the class compiler put it).
bool PeerglassInstance::LayOutFields() {
  if (fieldsLaidOut) return true;
  DefinedClassDescriptor* item = record.descriptor();
  if (!item) return false;
  // Built aside and moved into the members at the end, so a walk that fails halfway leaves no
  // partial layout and can be tried again.
  std::vector<std::unique_ptr<PeerglassField>> laidOut;
  int longest = 0;
  PeerglassToolScope scope;
  bool walked = scope.run([&] {
    PeerglassUint32 offset = 0;
    PeerglassUint32 classStart = 0;
    DefinedClassDescriptor* previousClass = nullptr;
    for (FieldsIterator each(item); FieldDescriptor* field = each.currentField(); each.advance()) {
      // A change of owner starts a new class: if the ancestor's fields end at bit 40, this class
      // starts at bit 64.
      if (field->owner != previousClass) classStart = offset = (offset + 31) / 32 * 32;
      // Alignment is worked out on the distance from the class's start, not on the object's
      // offset; using the latter would move fields of classes that start on an odd word.
      offset = classStart + field->alignedOffset(offset - classStart);
      previousClass = field->owner;
      laidOut.push_back(std::make_unique<PeerglassField>(this, field, offset));
      offset += laidOut.back()->bitSize();
      int nameLength = static_cast<int>(std::strlen(laidOut.back()->name()));
      if (nameLength > longest) longest = nameLength;
    }
  });
  if (!walked) return false;
  PeerglassUint32 end = static_cast<PeerglassUint32>(FixedFieldsLength());
  for (size_t i = 0; i < laidOut.size(); ++i) {
    // With first bytes 0, 4 and 8 and a fixed length of 12, each span is 4. A field whose
    // successor starts in the same byte gets 0.
    PeerglassUint32 next = i + 1 < laidOut.size() ? laidOut[i + 1]->firstByte() : end;
    PeerglassUint32 first = laidOut[i]->firstByte();
    laidOut[i]->setSpan(next > first ? next - first : 0);
  }
  fields = std::move(laidOut);
  longestFieldName = longest;
  fieldsLaidOut = true;
  return true;
}

// The bytes are a snapshot: once read they are not refreshed. A failure is not recorded, so the
// next call reads again, and a class without fixed fields succeeds without touching the target.
bool PeerglassInstance::ReadFixedFields() {
  if (bytesRead) return true;
  PeerglassInt32 fixed = FixedFieldsLength();
  if (fixed < 0) return false;
  std::vector<unsigned char> bytes(static_cast<size_t>(fixed));
  if (fixed > 0 && target->ReadMemory(dataAddress, bytes.data(), static_cast<PeerglassUint32>(fixed)) != 0)
    return false;
  fixedBytes = std::move(bytes);
  bytesRead = true;
  return true;
}

// The vector stays the instance's own, and the fields in it point back to the instance, so neither
// may be used after it is gone.
const std::vector<std::unique_ptr<PeerglassField>>* PeerglassInstance::Fields() {
  if (!LayOutFields() || !ReadFixedFields()) return nullptr;
  return &fields;
}

int PeerglassInstance::MaxFieldNameLength() { return Fields() ? longestFieldName : 0; }

// Ancestors' fields come first in the layout, so when two classes use the same name the ancestor's
// field is the one found.
PeerglassField* PeerglassInstance::FieldNamed(const char* name) {
  if (!name || !LayOutFields()) return nullptr;
  for (const auto& field : fields)
    if (std::strcmp(field->name(), name) == 0) return field.get();
  return nullptr;
}

// Fields are matched by pointer: the last field, and a field of another instance even of the same
// class, give null.
PeerglassField* PeerglassInstance::NextField(const PeerglassField* field) {
  if (!LayOutFields()) return nullptr;
  for (size_t i = 0; i + 1 < fields.size(); ++i)
    if (fields[i].get() == field) return fields[i + 1].get();
  return nullptr;
}

// As in the two methods below, -1 stands both for a field that cannot be found and for a read that
// fails.
int PeerglassInstance::ReadFieldUnsigned(const char* name, PeerglassUint32* out) {
  PeerglassField* field = FieldNamed(name);
  return field ? field->ReadUnsigned(out) : -1;
}

int PeerglassInstance::ReadFieldDouble(const char* name, double* out) {
  PeerglassField* field = FieldNamed(name);
  return field ? field->ReadDouble(out) : -1;
}

int PeerglassInstance::ReadFieldBytes(const char* name, unsigned char* buffer) {
  PeerglassField* field = FieldNamed(name);
  return field ? field->ReadBytes(buffer) : -1;
}

int PeerglassInstance::FixedBytes(PeerglassUint32 offset, PeerglassUint32 count, unsigned char* out) const {
  PeerglassInt32 fixed = FixedFieldsLength();
  // The count is tested first so that the subtraction cannot wrap, and offset + count is never
  // formed, as it could overflow. With 12 fixed bytes, 4 bytes at offset 8 pass and 5 do not.
  if (fixed < 0 || count > static_cast<PeerglassUint32>(fixed) || offset > static_cast<PeerglassUint32>(fixed) - count)
    return -1;
  // The snapshot serves the request if there is one; otherwise just the wanted bytes are read, and
  // nothing is kept.
  if (bytesRead) {
    std::memcpy(out, fixedBytes.data() + offset, count);
    return 0;
  }
  return target->ReadMemory(dataAddress + offset, out, count);
}
