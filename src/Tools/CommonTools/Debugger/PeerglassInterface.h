// The command interface a debugger host puts behind its own commands: dump
// an object, a locator, a cluster or a heap, list the clusters, evaluate a
// small expression, split one into its package and name, and set a field
// from text. Output goes through the target's print method, complaints
// through its error method; long listings end when its stop poll says so.
#pragma once

#include "Tools/CommonTools/Debugger/Peerglass.h"

class PeerglassInstance;
class PeerglassTarget;

class PeerglassInterface {
 public:
  // The dump flags.
  enum : int {
    kMultiLine = 0x01,
    kNumeric = 0x02,
    kName = 0x04,
    kExtraData = 0x08,
    kFields = 0x10,
    kPackageTables = 0x20,
    kLocatorDetail = 0x40,
  };
  // Element, name and extra data bytes shown of an object at most.
  static constexpr PeerglassUint32 kShownExtraBytes = 1024;

  explicit PeerglassInterface(PeerglassTarget* target) : target(target) {}
  virtual ~PeerglassInterface() = default;

  void DumpObject(PeerglassUint32 reference, int flags);
  void DumpLocator(PeerglassUint32 reference, int flags);
  int ListClusters();
  void DumpCluster(PeerglassUint32 cluster, PeerglassAddress lowest, const char* pattern, PeerglassUint32 classNumber,
                   bool lockedOnly, bool purgeableOnly);
  void DumpHeap(PeerglassAddress address, const char* letters, const char* range, const char* pattern,
                const char* sizeExpression, bool showDataAddress, bool enterSubheaps);
  // Package and name get at most PEERGLASS_TEXT_BUFFER_SIZE bytes each.
  int SeparateExpression(const char* text, char* package, char* name);
  int EvaluateExpression(const char* text, PeerglassUint32* value);
  int SetObjectField(PeerglassUint32 reference, const char* fieldName, const char* text);

  // Whether the text matches the pattern ("?" one character, "*" any run).
  static bool WildcardMatch(const char* pattern, const char* text, bool caseMatters);

 private:
  void DumpFields(PeerglassInstance& object);
  void DumpExtraData(PeerglassInstance& object);
  void DumpList(PeerglassInstance& object, int width, const unsigned char* bytes, PeerglassUint32 length);
  void HexDump(PeerglassAddress address, const unsigned char* bytes, PeerglassUint32 length);
  int SetListEntry(PeerglassInstance& object, const char* fieldName, const char* text);

  PeerglassTarget* target;
};
