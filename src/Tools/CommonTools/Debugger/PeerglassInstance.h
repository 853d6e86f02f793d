// One object of the target seen from the host: its class record, its heap
// block (the data's address, the logical length and the header flags read
// from the block header), its fixed fields laid out as the class compiler
// lays them out, and its extra data. The fixed-field bytes are read once,
// when values are first needed, and kept: writes do not refresh them.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "Tools/CommonTools/Debugger/Peerglass.h"
#include "Tools/CommonTools/Debugger/PeerglassClass.h"

class PeerglassCluster;
class PeerglassField;

class PeerglassInstance {
 public:
  // The instance of a class at the target address of its first data byte:
  // a cluster instance for a class that is an "ObjectCluster".
  static PeerglassInstance* CreateInstance(PeerglassTarget* target, PeerglassUint32 classNumber,
                                           PeerglassAddress address);

  // The same object, without the bytes and fields read so far.
  virtual PeerglassInstance* Clone() const;
  virtual ~PeerglassInstance();
  PeerglassInstance(const PeerglassInstance&) = delete;
  PeerglassInstance& operator=(const PeerglassInstance&) = delete;
  // Null for an ordinary instance; a cluster instance answers itself.
  virtual PeerglassCluster* AsCluster() { return nullptr; }
  // The object's name, cut to the buffer's length (terminator included):
  // what its owning cluster names it, else "This Object has no name".
  virtual int Name(char* buffer, std::size_t length);
  // The cluster that owns the page of the object's locator, kept by the
  // instance; null when it cannot be found.
  virtual PeerglassCluster* OwningCluster();

  PeerglassTarget* getTarget() const { return target; }
  PeerglassClass& classRecord() { return record; }
  PeerglassAddress address() const { return dataAddress; }
  PeerglassUint32 length() const { return logicalLength; }
  PeerglassUint32 flags() const { return headerFlags; }
  PeerglassInt32 FixedFieldsLength() const { return record.fixedFieldsLength(); }
  // 0 when the class is unknown.
  PeerglassAddress ExtraDataAddress() const;
  // -1 when the class is unknown or claims more than the block holds.
  PeerglassInt32 ExtraDataLength() const;

  bool IsLocked() const { return Header().IsLocked(); }
  bool ExtraIsList() const { return headerFlags & (1u << 20); }
  bool IsPurgeable() const { return Header().IsPurgeable(); }
  // The flag letters, 13 of them and a terminator: always 13.
  static constexpr int kFlagLetters = 13;
  int FormatFlags(char* buffer) const { return Header().FormatFlags(buffer); }

  // What an instance reads of its block header: the data's logical length
  // and the header flags, both 0 when the header cannot be read or holds
  // no data. A listing of many objects reads only this of each.
  struct BlockHeader {
    PeerglassUint32 length = 0;
    PeerglassUint32 flags = 0;
    bool IsLocked() const { return flags & (1u << 22); }
    bool IsPurgeable() const { return (flags >> 12) & 3u; }
    int FormatFlags(char* buffer) const;
    // The extra data's length after fixed fields of that length: -1 when
    // it is unknown (below 0) or claims more than the block holds.
    PeerglassInt32 ExtraLength(PeerglassInt32 fixed) const;
  };
  static BlockHeader ReadBlockHeader(const PeerglassTarget& target, PeerglassAddress data);
  // The extra list's element count, kind, element size and kind text; 0
  // with nothing stored for a kind the library does not know.
  int ExtraListDetails(PeerglassUint32* count, PeerglassUint32* kind, PeerglassUint32* elementSize,
                       const char** kindText);

  // The normalized reference of the object: its block's back reference
  // leads to its locator, whose handle form this is; 0 when the locator
  // cannot be read.
  PeerglassUint32 AsReference() const;

  // The fields in layout order, with their bytes read: null on failure.
  const std::vector<std::unique_ptr<PeerglassField>>* Fields();
  int MaxFieldNameLength();
  PeerglassField* FieldNamed(const char* name);
  PeerglassField* NextField(const PeerglassField* field);
  int ReadFieldUnsigned(const char* name, PeerglassUint32* out);
  int ReadFieldDouble(const char* name, double* out);
  int ReadFieldBytes(const char* name, unsigned char* buffer);

  // The bytes [offset, offset + count) of the fixed fields, from the kept
  // copy or else from the target: -1 when they pass the fixed fields.
  int FixedBytes(PeerglassUint32 offset, PeerglassUint32 count, unsigned char* out) const;

 protected:
  PeerglassInstance(PeerglassTarget* target, PeerglassUint32 classNumber, PeerglassAddress address);
  // What a clone keeps of the original: the header's length and flags.
  void CopyHeaderTo(PeerglassInstance& copy) const;

 private:
  void ReadHeader();
  BlockHeader Header() const { return {logicalLength, headerFlags}; }
  bool LayOutFields();
  bool ReadFixedFields();

  PeerglassTarget* target;
  PeerglassClass record;
  PeerglassAddress dataAddress;
  PeerglassUint32 logicalLength = 0;
  PeerglassUint32 headerFlags = 0;
  bool bytesRead = false;
  std::vector<unsigned char> fixedBytes;
  bool fieldsLaidOut = false;
  std::vector<std::unique_ptr<PeerglassField>> fields;
  int longestFieldName = 0;
  std::unique_ptr<PeerglassInstance> owningCluster;
  bool owningClusterSought = false;
};
