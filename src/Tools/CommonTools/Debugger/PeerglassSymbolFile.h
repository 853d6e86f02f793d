// One symbol file a target has loaded: the compiled definition file of the
// system (the link's debugger output) or of one package, read into a
// segment of the tool foundation, with the numbers of classes, operations,
// class operations and intrinsics it describes, the package's cluster in
// the target and its code range, and the dispatcher labels of that code.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Tools/CommonTools/Debugger/Peerglass.h"
#include "Tools/CommonTools/Debugger/PeerglassLabelCache.h"

class DefinedClassDescriptor;
class OperationDescriptor;
class Segment;

struct PeerglassNumberRange {
  PeerglassUint32 first = 0;
  PeerglassUint32 last = 0;
  bool holds(PeerglassUint32 number) const { return number >= first && number <= last; }
};

class PeerglassSymbolFile {
 public:
  // The operation kinds a query asks for: 1 operations, 2 class
  // operations, 3 intrinsics.
  enum OperationKind { kOperation = 1, kClassOperation = 2, kIntrinsic = 3 };

  PeerglassSymbolFile();
  ~PeerglassSymbolFile();
  PeerglassSymbolFile(const PeerglassSymbolFile&) = delete;
  PeerglassSymbolFile& operator=(const PeerglassSymbolFile&) = delete;

  // Reads the file into a new segment, replacing what the entry held: -1
  // when it cannot be opened or read, or is damaged (a class count, field
  // type or field place out of bounds), and the entry then holds nothing.
  int Load(const char* path);
  // Forgets the file: nothing is usable until the next load.
  void Clear();

  bool hasSegment() const { return segment != nullptr; }
  Segment* getSegment() const { return segment.get(); }
  const std::string& getPath() const { return path; }
  // Classes the file counts, and its counts of operations of each kind.
  PeerglassUint32 classCount() const;
  PeerglassUint32 operationCount(OperationKind kind) const;

  // The class of a number in the file's range (the system file numbers as
  // its segment does, a package file from its first own class on).
  DefinedClassDescriptor* ClassOfNumber(PeerglassUint32 number) const;
  // The class number of a name in the file's numbering, with its package.
  PeerglassUint32 ClassNumberOfName(const char* name, const char** packageName) const;
  // The operation of the kind with a number of the kind's range.
  OperationDescriptor* OperationOfNumber(PeerglassUint32 number, OperationKind kind) const;

  PeerglassNumberRange& range(OperationKind kind);
  const PeerglassNumberRange& range(OperationKind kind) const;

  bool isSystem = false;
  PeerglassNumberRange classes;
  PeerglassNumberRange operations;
  PeerglassNumberRange classOperations;
  PeerglassNumberRange intrinsics;
  // The package's cluster in the target; all ones for the system file.
  PeerglassUint32 packageReference = 0xFFFFFFFF;
  // The package's code range and the dispatcher's labels in it.
  PeerglassLabelCache labels;

 private:
  bool IsSound() const;

  std::string path;
  std::unique_ptr<Segment> segment;
};
