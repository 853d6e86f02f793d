/*
 * Sorts the external names of native object files into one table per kind of link-time global.
 * Without dead code stripping, a scan classifies each undefined symbol at once. With it, the scan
 * only records who refers to what; markLive then follows the graph from each function in use, and
 * classifyLiveReferences classifies the names found and frees the graph. The tables and the graph
 * belong to the run's LinkTimeGlobals object, to which the free functions at the end forward.
 */
#include "Tools/CommonTools/Linker/LinkTimeGlobalNames.h"

#include <cstring>
#include <vector>

#include "Tools/CommonTools/Linker/LinkerRun.h"
#include "Tools/CommonTools/Linker/MethodFunctions.h"
#include "Tools/CommonTools/ObjectFiles/NativeObjectFile.h"
#include "Tools/CommonTools/Shared/ToolFrame.h"
#include "Underpinnings/DataStructures/StringUtilities.h"

namespace {

// The order must match the kind numbers, since kind k reads entry k - 1: "_classNumber_" is kind 2
// and stands at index 1.
const char* const kPrefixes[kLinkTimeGlobalKinds] = {
    "_dynamicOffset_",
    "_classNumber_",
    "_operationNumber_",
    "_classOperationNumber_",
    "_intrinsicNumber_",
    "_indexical_",
    "_functionPointer_",
    "_functionVector_",
    "_functionAddress_",
    "_patchReplacesOperationFunctionPointer_",
    "_patchReplacesOperationFunctionVector_",
    "_patchReplacesOperationFunctionAddress_",
    "_patchReplacesIntrinsicFunctionPointer_",
    "_patchReplacesIntrinsicFunctionVector_",
    "_patchReplacesIntrinsicFunctionAddress_",
    "_patchReplacesClassOperationFunctionPointer_",
    "_patchReplacesClassOperationFunctionVector_",
    "_patchReplacesClassOperationFunctionAddress_",
    "_patchAugmentsOperationFunctionPointer_",
    "_patchAugmentsOperationFunctionVector_",
    "_patchAugmentsOperationFunctionAddress_",
    "_patchAugmentsIntrinsicFunctionPointer_",
    "_patchAugmentsIntrinsicFunctionVector_",
    "_patchAugmentsIntrinsicFunctionAddress_",
    "_patchAugmentsClassOperationFunctionPointer_",
    "_patchAugmentsClassOperationFunctionVector_",
    "_patchAugmentsClassOperationFunctionAddress_",
};

// For lists that own their texts. The texts go first, then the list is emptied so that no pointer
// to a deleted text stays behind.
void freeTexts(List<char*>& list) {
  ListIterator<char*> it(list);
  while (!it.atEnd()) delete[] it.next();
  list.removeAll();
}

}  // namespace

const char* linkTimeGlobalPrefix(int kind) {
  return kind >= 1 && kind <= kLinkTimeGlobalKinds ? kPrefixes[kind - 1] : nullptr;
}

void LinkTimeGlobals::scanObjectFileSymbols(NativeObjectFile& file, bool deadCodeStripping) {
  file.read();
  // A file that failed to read has no symbols worth walking. An error reported earlier in the run
  // stops the scan here too.
  if (toolRun().errorReported) return;
  file.beginUndefinedSymbols();
  while (const char* symbolName = file.nextUndefinedSymbol()) {
    if (deadCodeStripping) {
      // A name without a referrer has no function to hang from in the graph, so it is left out
      // when stripping.
      const char* from = file.referrer();
      if (from) recordReference(from, symbolName);
    } else {
      classifyGlobalName(symbolName);
    }
  }
  file.endUndefinedSymbols();
}

// The first kind whose prefix fits takes the name. A name that fits none is an ordinary external
// symbol and is passed over without a message.
void LinkTimeGlobals::classifyGlobalName(const char* symbolName) {
  for (int k = 1; k <= kLinkTimeGlobalKinds; ++k)
    if (recordGlobalItem(symbolName, k)) return;
}

bool LinkTimeGlobals::recordGlobalItem(const char* symbolName, int k) {
  const char* prefix = kPrefixes[k - 1];
  size_t prefixLength = std::strlen(prefix);
  if (std::strncmp(symbolName, prefix, prefixLength) != 0) return false;
  size_t length = std::strlen(symbolName);
  // The item needs at least one character and the closing underscore after
  // it: a name that lacks them makes no item at all.
  if (length < prefixLength + 2 || symbolName[length - 1] != '_') {
    reportWarning("%s begins like a link-time global but has no item and closing underscore; it is ignored",
                  symbolName);
    // True although nothing was recorded: the prefix did fit, so the caller must not try further
    // kinds.
    return true;
  }
  // "_classNumber_Mail_Viewable_" has 27 characters and a prefix of 13, which leaves 27 - 13 - 1 =
  // 13 for the item "Mail_Viewable".
  size_t itemLength = length - prefixLength - 1;
  char* item = new char[itemLength + 1];
  std::memcpy(item, symbolName + prefixLength, itemLength);
  item[itemLength] = 0;
  Kind& table = kind(k);
  // The dictionary decides whether the item is new, so the list holds each item once and keeps the
  // order of first sight. A repeat frees its text here; a new one is owned by the list.
  if (table.values.findNode(item)) {
    delete[] item;
  } else {
    table.items.append(item);
    table.values.add(item, 1);
  }
  return true;
}

// Does not read the file itself but ends the reading, so it has to follow scanObjectFileSymbols on
// the same file.
void LinkTimeGlobals::collectMethodFunctionNames(NativeObjectFile& file) {
  file.beginCodeSymbols();
  while (const char* symbolName = file.nextCodeSymbol(nullptr))
    collectMethodFunctionName(symbolName);
  file.endCodeSymbols();
  file.endReading();
}

void LinkTimeGlobals::recordReference(const char* referrerName, const char* referencedName) {
  // A function gets its node at its first reference. One that refers to nothing never has a node,
  // which is why lookups in the graph may come back empty.
  ReferenceNode* node = nodesByName.lookup(referrerName);
  if (!node) {
    node = new ReferenceNode;
    node->name = copyString(referrerName);
    nodes.append(node);
    nodesByName.add(node->name, node);
  }
  node->references.append(copyString(referencedName));
}

// Depth first, with a stack of its own: a long chain of calls must not
// exhaust the tool's stack. The live flag stops cycles.
void LinkTimeGlobals::markLive(const char* functionName) {
  std::vector<ReferenceNode*> pending;
  if (ReferenceNode* start = nodesByName.lookup(functionName)) pending.push_back(start);
  while (!pending.empty()) {
    ReferenceNode* node = pending.back();
    pending.pop_back();
    // A node can be waiting more than once, because it is marked when taken off the stack and not
    // when pushed. If A and C both refer to B, the second B ends here.
    if (node->live) continue;
    node->live = true;
    ListIterator<char*> it(node->references);
    while (!it.atEnd())
      if (ReferenceNode* next = nodesByName.lookup(it.next()); next && !next->live) pending.push_back(next);
  }
}

// Call this once every markLive is done, as the graph is gone afterwards. Each reference of a live
// function is tried, with or without a node of its own, since the link-time globals are themselves
// undefined names.
void LinkTimeGlobals::classifyLiveReferences() {
  ListIterator<ReferenceNode*> it(nodes);
  while (!it.atEnd()) {
    ReferenceNode* node = it.next();
    if (!node->live) continue;
    ListIterator<char*> references(node->references);
    while (!references.atEnd()) classifyGlobalName(references.next());
  }
  freeGraph();
}

void LinkTimeGlobals::freeGraph() {
  ListIterator<ReferenceNode*> it(nodes);
  while (!it.atEnd()) {
    ReferenceNode* node = it.next();
    // The dictionary entry is removed while the name still exists, because the lookup needs its
    // text.
    nodesByName.remove(node->name);
    freeTexts(node->references);
    delete[] node->name;
    delete node;
  }
  nodes.removeAll();
}

void LinkTimeGlobals::freeTables() {
  for (Kind& table : kinds) {
    // Items leave the dictionary before freeTexts deletes the texts they are looked up by.
    ListIterator<char*> it(table.items);
    while (!it.atEnd()) table.values.remove(it.next());
    freeTexts(table.items);
  }
  freeGraph();
}

// Unlike the destructor, this also empties the list of method-function names, which is kept
// outside this object.
void LinkTimeGlobals::reset() {
  freeTables();
  freeMethodFunctionNames();
}

List<char*>& LinkTimeGlobals::methodFunctions() { return methodFunctionNames(); }

LinkTimeGlobals& linkTimeGlobals() { return LinkerRun::current().linkTimeGlobals; }

void scanObjectFileSymbols(NativeObjectFile& file, bool deadCodeStripping) {
  linkTimeGlobals().scanObjectFileSymbols(file, deadCodeStripping);
}
void classifyGlobalName(const char* symbolName) { linkTimeGlobals().classifyGlobalName(symbolName); }
void collectMethodFunctionNames(NativeObjectFile& file) { linkTimeGlobals().collectMethodFunctionNames(file); }
void recordReference(const char* referrerName, const char* referencedName) {
  linkTimeGlobals().recordReference(referrerName, referencedName);
}
void markLive(const char* functionName) { linkTimeGlobals().markLive(functionName); }
void classifyLiveReferences() { linkTimeGlobals().classifyLiveReferences(); }
void freeGlobalTables() { linkTimeGlobals().reset(); }
