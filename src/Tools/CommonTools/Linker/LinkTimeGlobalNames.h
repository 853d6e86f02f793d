// The link-time global names that native code refers to, and the native
// functions that look like method functions.
//
// A link-time global is an external symbol made of a kind's prefix, an item
// and one closing underscore ("_classNumber_Mail_Viewable_" asks for the
// class number of Mail's Viewable). Scanning the native object inputs
// records each distinct item once per kind, in the order first seen over the
// whole link; the globals generators later walk these lists.
//
// With dead code stripping the scan only builds a graph of which function
// refers to which name; the names reachable from the functions a package
// really uses are classified when the package is written.
//
// Everything lives in one object per tool run, made on first use and freed
// with the run; reset() (or freeGlobalTables) empties it, which a test does
// between cases.
#pragma once

#include <cstdint>

#include "Tools/CommonTools/Shared/List.h"
#include "Tools/CommonTools/Shared/NameDictionary.h"

class NativeObjectFile;

constexpr int kLinkTimeGlobalKinds = 27;

// Kind numbers, 1-based in the order the prefixes are tried.
enum LinkTimeGlobalKind : int {
  kDynamicOffset = 1,
  kClassNumber,
  kOperationNumber,
  kClassOperationNumber,
  kIntrinsicNumber,
  kIndexical,
  kFunctionPointer,
  kFunctionVector,
  kFunctionAddress,
  // 10 to 27: the patch kinds, in the table's order.
};

// The prefix of a kind (1 to 27).
const char* linkTimeGlobalPrefix(int kind);

class LinkTimeGlobals {
 public:
  LinkTimeGlobals() = default;
  // Frees its own tables only: the method-function list is freed with the run.
  ~LinkTimeGlobals() { freeTables(); }
  LinkTimeGlobals(const LinkTimeGlobals&) = delete;
  LinkTimeGlobals& operator=(const LinkTimeGlobals&) = delete;

  // One kind's items: a list of texts in first-seen order, and a dictionary
  // from item to a value (1 once recorded; the generators store their own).
  struct Kind {
    List<char*> items;
    NameDictionary<uint32_t> values;
  };

  // One function of the reference graph and the names its code refers to
  // (repeats kept, in the order met).
  struct ReferenceNode {
    char* name = nullptr;
    bool live = false;
    List<char*> references;
  };

  void scanObjectFileSymbols(NativeObjectFile& file, bool deadCodeStripping);
  void classifyGlobalName(const char* symbolName);
  // False when the name does not begin with the kind's prefix.
  bool recordGlobalItem(const char* symbolName, int kind);
  void collectMethodFunctionNames(NativeObjectFile& file);
  void recordReference(const char* referrerName, const char* referencedName);
  void markLive(const char* functionName);
  // Classifies what live functions refer to, then frees the graph.
  void classifyLiveReferences();
  // Empties every kind, the method-function list and the graph.
  void reset();

  Kind& kind(int k) { return kinds[k - 1]; }
  // The linker's one list of method-function names (MethodFunctions.h).
  List<char*>& methodFunctions();
  uint32_t graphNodeCount() const { return nodes.count(); }

 private:
  void freeGraph();
  void freeTables();

  Kind kinds[kLinkTimeGlobalKinds];
  List<ReferenceNode*> nodes;
  NameDictionary<ReferenceNode*> nodesByName;
};

// The tables of the run going on.
LinkTimeGlobals& linkTimeGlobals();

void scanObjectFileSymbols(NativeObjectFile& file, bool deadCodeStripping);
void classifyGlobalName(const char* symbolName);
void collectMethodFunctionNames(NativeObjectFile& file);
void recordReference(const char* referrerName, const char* referencedName);
void markLive(const char* functionName);
void classifyLiveReferences();
void freeGlobalTables();
