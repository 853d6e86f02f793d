/*
 * Holds data as an array of representations, and reads, merges and writes their records. A record
 * is a kind byte, a length word that counts the whole record, and the contents. Reading keeps only
 * the number of representations and leaves the slots null, so the methods here allow for null
 * slots and emit writes just the filled ones.
 */
#include "Tools/CommonTools/Shared/Data.h"

#include "Tools/CommonTools/Shared/RecordCursor.h"
#include "Tools/CommonTools/Shared/ReferenceList.h"
#include "Underpinnings/DataStructures/Assertion.h"

namespace {
// The kind byte and the length word of a representation record.
constexpr uint32_t kRepresentationHeaderBytes = 5;
}  // namespace

DataRepresentation::DataRepresentation(uint32_t word) : word(word) {}

DataRepresentation::DataRepresentation(uint32_t word, RecordCursor& record) : word(word) {
  kindByte = record.readByte();
  length = static_cast<int32_t>(record.readWord());
}

void DataRepresentation::emitContents(const EmitContext&, ByteWeb& web, const ByteWebPosition&) {
  web.emitByte(static_cast<uint8_t>(kindByte));
  web.emitWord(static_cast<uint32_t>(length));
}

// Takes over the array and its elements: the destructor frees them, so they must come from new[]
// and new.
Data::Data(uint32_t count, DataRepresentation** representations)
    : nRepresentations(count), dataRepresentations(representations) {}

Data::Data(uint32_t index, RecordCursor& record) : Entity(index) {
  nRepresentations = readCount(record, kRepresentationHeaderBytes);
  // The trailing () sets the slots to null, which the destructor and emit depend on.
  dataRepresentations = new DataRepresentation*[nRepresentations]();
  for (uint32_t i = 0; i < nRepresentations && !record.isDamaged(); ++i) {
    const uint8_t* first = record.position();
    record.readByte();
    uint32_t length = record.readWord();
    // A length that does not cover its own header would not move on.
    if (length < kRepresentationHeaderBytes) record.markDamaged();
    // The length counts from the kind byte, so the cursor returns there before skipping: a length
    // of 12 covers 5 header bytes and 7 of contents.
    record.seek(first);
    record.skip(length);
  }
}

Data::~Data() {
  for (uint32_t i = 0; i < nRepresentations; ++i) delete dataRepresentations[i];
  delete[] dataRepresentations;
}

// Gives 0 for no representation or an empty slot, and -1 for several; key follows the same rule.
int32_t Data::kind() const {
  if (nRepresentations == 0) return 0;
  if (nRepresentations > 1) return -1;
  return dataRepresentations[0] ? dataRepresentations[0]->kind() : 0;
}

int32_t Data::key() const {
  if (nRepresentations == 0) return 0;
  if (nRepresentations > 1) return -1;
  return dataRepresentations[0] ? dataRepresentations[0]->key() : 0;
}

void Data::append(Data* other) {
  if (!DATA_STRUCTURE_CHECK(nRepresentations == 1, "nRepresentations==1") ||
      !DATA_STRUCTURE_CHECK(other->nRepresentations == 1, "other->nRepresentations==1"))
    return;
  DataRepresentation* mine = dataRepresentations[0];
  DataRepresentation* theirs = other->dataRepresentations[0];
  if (!DATA_STRUCTURE_CHECK(mine && theirs && mine->kind() == theirs->kind(),
                            "dataRepresentations[0]->kind() == other->dataRepresentations[0]->kind()"))
    return;
  // Taken before the length grows: with 12 here and 8 in other, other gets offset 12 and the
  // merged length is 20.
  other->offset = static_cast<uint32_t>(mine->length);
  mine->length += theirs->length;
  other->setIndex(getIndex());
  mine->append(theirs);
}

void Data::emit(const EmitContext& context, ByteWeb& web) {
  // Representations read from a file are not kept: only those present are
  // written, so that the count matches the records.
  uint32_t present = 0;
  for (uint32_t i = 0; i < nRepresentations; ++i)
    if (dataRepresentations[i]) ++present;
  web.emitWord(present);
  for (uint32_t i = 0; i < nRepresentations; ++i) {
    DataRepresentation* representation = dataRepresentations[i];
    if (!representation) continue;
    ByteWebPosition first, length, end;
    web.markPosition(first);
    representation->emitKind(web);
    // The length is known only once the contents are written, so its word is reserved now and
    // patched below with the distance from the kind byte to the end.
    web.reserveWord(length);
    representation->emitContents(context, web, first);
    web.markPosition(end);
    web.patchDistance(length, first, end, 0, 0);
  }
}

void Data::prepareLink(void* argument) {
  for (uint32_t i = 0; i < nRepresentations; ++i)
    if (dataRepresentations[i]) dataRepresentations[i]->prepareLink(argument);
}
