// The debugger library's C interface: what a debugger host sees of Peerglass.
// The library reaches its target only through the ten callbacks a host
// passes to PeerglassTargetConstruct; every function returns 0 for success
// and -1 for failure, or a pointer that is null on failure.
#pragma once

#include <stdint.h>

#define PEERGLASS_EXPORT __attribute__((visibility("default")))

#ifdef __cplusplus
extern "C" {
#endif

typedef int32_t PeerglassInt32;
typedef uint32_t PeerglassUint32;
typedef PeerglassUint32 PeerglassAddress;

// The host callbacks, in the order PeerglassTargetConstruct takes them.
typedef PeerglassAddress (*PeerglassSymbolAddressMethod)(const char* name);
typedef const char* (*PeerglassSymbolNameMethod)(PeerglassAddress address);
typedef int (*PeerglassEvaluateMethod)(const char* expression, PeerglassUint32* value);
typedef int (*PeerglassReadMemoryMethod)(PeerglassAddress address, void* buffer, PeerglassUint32 length);
typedef int (*PeerglassWriteMemoryMethod)(PeerglassAddress address, const void* buffer, PeerglassUint32 length);
typedef int (*PeerglassRegisterMethod)(int number, PeerglassUint32* value);
typedef void* PeerglassReservedMethod;
typedef int (*PeerglassPrintMethod)(const char* format, ...);
typedef unsigned char (*PeerglassStopPollMethod)(void);

#ifdef __cplusplus
class PeerglassTarget;
class PeerglassClass;
class PeerglassInstance;
class PeerglassField;
class PeerglassCluster;
class PeerglassLocator;
class PeerglassDereference;
class PeerglassHeap;
class PeerglassInterface;
#else
typedef struct PeerglassTarget PeerglassTarget;
typedef struct PeerglassClass PeerglassClass;
typedef struct PeerglassInstance PeerglassInstance;
typedef struct PeerglassField PeerglassField;
typedef struct PeerglassCluster PeerglassCluster;
typedef struct PeerglassLocator PeerglassLocator;
typedef struct PeerglassDereference PeerglassDereference;
typedef struct PeerglassHeap PeerglassHeap;
typedef struct PeerglassInterface PeerglassInterface;
#endif

// Texts the library writes into a buffer of the host's take at most this
// many bytes, the terminator included; longer ones are cut.
#define PEERGLASS_TEXT_BUFFER_SIZE 256
// The same for the longer descriptions: a dereference with its chain, a
// locator in detail, a heap block's line and a heap's summary.
#define PEERGLASS_FORMAT_BUFFER_SIZE 4096
// The flag letters of an instance and their terminator.
#define PEERGLASS_FLAGS_BUFFER_SIZE 14

typedef int (*PeerglassEachFieldMethod)(PeerglassField* field, void* userData);
// A locator handed to an each-locator callback is valid during the call.
typedef int (*PeerglassEachLocatorMethod)(PeerglassLocator* locator, void* userData);

// What the each-class and each-object walks of a package hand the host: a
// class's name and the name of the class it first inherits from (null for
// none); an object's name, its class's name and its package's name (null
// for none). The texts stay the library's.
typedef struct PeerglassClassRecord {
  const char* name;
  const char* superclassName;
} PeerglassClassRecord;
typedef struct PeerglassObjectRecord {
  const char* name;
  const char* className;
  const char* packageName;
} PeerglassObjectRecord;
typedef int (*PeerglassEachClassMethod)(void* userData, const PeerglassClassRecord* record);
typedef int (*PeerglassEachObjectMethod)(void* userData, const PeerglassObjectRecord* record);

// Kinds 0 (device) and 1 (another big-endian build) are big-endian, 2 is
// little-endian; any other kind gives null.
PEERGLASS_EXPORT PeerglassTarget* PeerglassTargetConstruct(
    int kind, PeerglassSymbolAddressMethod symbolAddress, PeerglassSymbolNameMethod symbolName,
    PeerglassEvaluateMethod evaluate, PeerglassReadMemoryMethod readMemory, PeerglassWriteMemoryMethod writeMemory,
    PeerglassRegisterMethod readRegister, PeerglassReservedMethod reserved, PeerglassPrintMethod printMethod,
    PeerglassPrintMethod errorMethod, PeerglassStopPollMethod stopPoll);
PEERGLASS_EXPORT void PeerglassTargetDelete(PeerglassTarget* target);
PEERGLASS_EXPORT PeerglassPrintMethod PeerglassTargetSetPrintMethod(PeerglassTarget* target,
                                                                    PeerglassPrintMethod method);
PEERGLASS_EXPORT PeerglassPrintMethod PeerglassTargetSetErrorMethod(PeerglassTarget* target,
                                                                    PeerglassPrintMethod method);
// Where the host should run to after stepping into an operation call at
// the address: 0 when the address is no part of the dispatcher.
PEERGLASS_EXPORT PeerglassAddress PeerglassTargetSkipDispatcher(PeerglassTarget* target, PeerglassAddress address);

// Symbol files and name queries. Names are copied into the buffers given
// (either may be null), cut to 255 characters and a terminator: a buffer
// of 256 bytes always suffices.
PEERGLASS_EXPORT int PeerglassTargetNewSystemSymbolFile(PeerglassTarget* target);
PEERGLASS_EXPORT int PeerglassTargetLoadSystemXFile(PeerglassTarget* target, const char* path);
// A package's symbol file over its cluster in the target. With reference 0
// the file is kept but its classes cannot be numbered, and the call fails.
PEERGLASS_EXPORT int PeerglassTargetLoadPackageXFile(PeerglassTarget* target, const char* path,
                                                     PeerglassUint32 packageReference);
PEERGLASS_EXPORT int PeerglassTargetRemovePackageXFile(PeerglassTarget* target, PeerglassUint32 packageReference);
PEERGLASS_EXPORT int PeerglassTargetClassNameFromNumber(PeerglassTarget* target, PeerglassUint32 classNumber,
                                                        char* name, char* package);
PEERGLASS_EXPORT PeerglassUint32 PeerglassTargetClassNumberFromName(PeerglassTarget* target, const char* name,
                                                                    char* package);
// Kind 1 operations, 2 class operations, 3 intrinsics.
PEERGLASS_EXPORT int PeerglassTargetOperationFromNumber(PeerglassTarget* target, PeerglassUint32 number, int kind,
                                                        char* name, char* kindText, char* package);
PEERGLASS_EXPORT PeerglassUint32 PeerglassTargetNumberFromOperation(PeerglassTarget* target, const char* name,
                                                                    char* kindText, char* package);
// The classes a package's symbol file defines (not those it takes from
// the System package) and its objects, for the package entry loaded with
// that reference: 0 without a call when there is none, -1 without a
// callback. The callbacks' results are not used.
PEERGLASS_EXPORT int PeerglassTargetEachClassInPackage(PeerglassTarget* target, PeerglassUint32 packageReference,
                                                       PeerglassEachClassMethod callback, void* userData);
PEERGLASS_EXPORT int PeerglassTargetEachObjectInPackage(PeerglassTarget* target, PeerglassUint32 packageReference,
                                                        PeerglassEachObjectMethod callback, void* userData);

// Indexicals and named objects by name and by the reference of their
// locator. An object named without a point is looked for as "Main." and
// the name in the system's file, and named so back without "Main.".
PEERGLASS_EXPORT PeerglassUint32 PeerglassTargetReferenceOfIndexical(PeerglassTarget* target, const char* name,
                                                                     char* package);
PEERGLASS_EXPORT int PeerglassTargetIndexicalName(PeerglassTarget* target, PeerglassUint32 reference, char* name,
                                                  char* package);
PEERGLASS_EXPORT PeerglassUint32 PeerglassTargetReferenceOfObject(PeerglassTarget* target, const char* name,
                                                                  char* package);
PEERGLASS_EXPORT int PeerglassTargetObjectName(PeerglassTarget* target, PeerglassUint32 reference, char* name,
                                               char* className);

// A new class record, also for a number no symbol file describes (then
// it has no name). The host keeps it until it deletes it.
PEERGLASS_EXPORT PeerglassClass* PeerglassTargetClassFromNumber(PeerglassTarget* target, PeerglassUint32 classNumber);
PEERGLASS_EXPORT void PeerglassClassDelete(PeerglassClass* record);

// Class records.
PEERGLASS_EXPORT PeerglassUint32 PeerglassClassNumber(PeerglassClass* record);
PEERGLASS_EXPORT const char* PeerglassClassName(PeerglassClass* record);
PEERGLASS_EXPORT int PeerglassClassImplements(PeerglassClass* record, const char* className);

// Instances: an object's block, flags and fields.
PEERGLASS_EXPORT void PeerglassInstanceDelete(PeerglassInstance* instance);
PEERGLASS_EXPORT PeerglassClass* PeerglassInstanceClass(PeerglassInstance* instance);
PEERGLASS_EXPORT PeerglassAddress PeerglassInstanceAddress(PeerglassInstance* instance);
PEERGLASS_EXPORT PeerglassAddress PeerglassInstanceExtraDataAddress(PeerglassInstance* instance);
PEERGLASS_EXPORT PeerglassUint32 PeerglassInstanceLength(PeerglassInstance* instance);
PEERGLASS_EXPORT PeerglassInt32 PeerglassInstanceFixedFieldsLength(PeerglassInstance* instance);
PEERGLASS_EXPORT PeerglassInt32 PeerglassInstanceExtraDataLength(PeerglassInstance* instance);
PEERGLASS_EXPORT int PeerglassInstanceIsLocked(PeerglassInstance* instance);
PEERGLASS_EXPORT int PeerglassInstanceExtraIsList(PeerglassInstance* instance);
PEERGLASS_EXPORT int PeerglassInstanceIsPurgeable(PeerglassInstance* instance);
// Writes 13 letters and a terminator (PEERGLASS_FLAGS_BUFFER_SIZE bytes).
PEERGLASS_EXPORT int PeerglassInstanceFormatFlags(PeerglassInstance* instance, char* buffer);
PEERGLASS_EXPORT int PeerglassInstanceExtraListDetails(PeerglassInstance* instance, PeerglassUint32* count,
                                                       PeerglassUint32* kind, PeerglassUint32* elementSize,
                                                       const char** kindText);
PEERGLASS_EXPORT int PeerglassInstanceEachField(PeerglassInstance* instance, PeerglassEachFieldMethod callback,
                                                void* userData);
PEERGLASS_EXPORT int PeerglassInstanceMaxFieldNameLength(PeerglassInstance* instance);

// Fields, owned by their instance.
PEERGLASS_EXPORT const char* PeerglassFieldName(PeerglassField* field);
PEERGLASS_EXPORT const char* PeerglassFieldClassName(PeerglassField* field);
// Writes at most PEERGLASS_TEXT_BUFFER_SIZE bytes; the third argument is
// not used.
PEERGLASS_EXPORT int PeerglassFieldFormatValue(PeerglassField* field, char* buffer, int unused, int showNames);
PEERGLASS_EXPORT int PeerglassFieldSetIntegerValue(PeerglassField* field, PeerglassInt32 value);
PEERGLASS_EXPORT int PeerglassFieldSetUnisignedIntegerValue(PeerglassField* field, PeerglassUint32 value);
PEERGLASS_EXPORT int PeerglassFieldSetDoubleValue(PeerglassField* field, double value);
PEERGLASS_EXPORT int PeerglassFieldSetRawValue(PeerglassField* field, const void* bytes);

// The target's clusters: the system's, the transient one, then each of the
// package list's. With a callback (valid during the call) until it answers
// 0; without one each named cluster is printed. -1 when a root or the
// package list cannot be read or an entry is no cluster.
typedef int (*PeerglassEachClusterMethod)(PeerglassCluster* cluster, void* userData);
PEERGLASS_EXPORT int PeerglassTargetEachCluster(PeerglassTarget* target, PeerglassEachClusterMethod callback,
                                                void* userData);
// The package cluster with code of exactly that name, and its code base.
PEERGLASS_EXPORT int PeerglassTargetGetPackageReferences(PeerglassTarget* target, const char* packageName,
                                                         PeerglassUint32* reference, PeerglassUint32* codeBase);
// Where the package's globals start, 0 when that cannot be told.
PEERGLASS_EXPORT PeerglassAddress PeerglassTargetPackageGlobalStart(PeerglassTarget* target,
                                                                    PeerglassUint32 packageReference);

// The object a reference designates, a copy the host deletes; null when
// there is none.
PEERGLASS_EXPORT PeerglassInstance* PeerglassTargetDereference(PeerglassTarget* target, PeerglassUint32 reference);
// The reference of the object (its locator's handle form), 0 when it
// cannot be read.
PEERGLASS_EXPORT PeerglassUint32 PeerglassInstanceAsReference(PeerglassInstance* instance);

// References, locators and dereferences. A reference's locator: null when
// the reference has none (note the argument order). The host keeps it
// until it deletes it.
PEERGLASS_EXPORT PeerglassLocator* PeerglassReferenceResolve(PeerglassUint32 reference, PeerglassTarget* target);
PEERGLASS_EXPORT void PeerglassLocatorDelete(PeerglassLocator* locator);
PEERGLASS_EXPORT int PeerglassLocatorKind(PeerglassLocator* locator);
PEERGLASS_EXPORT const char* PeerglassLocatorGenerationText(PeerglassLocator* locator);
PEERGLASS_EXPORT PeerglassAddress PeerglassLocatorAddress(PeerglassLocator* locator);
PEERGLASS_EXPORT PeerglassUint32 PeerglassLocatorAsReference(PeerglassLocator* locator);
// A new instance for a locator of kind 2 or 3, else null.
PEERGLASS_EXPORT PeerglassInstance* PeerglassLocatorResolve(PeerglassLocator* locator);
PEERGLASS_EXPORT PeerglassDereference* PeerglassDereferenceConstruct(PeerglassTarget* target,
                                                                     PeerglassUint32 reference);
PEERGLASS_EXPORT void PeerglassDereferenceDelete(PeerglassDereference* dereference);
// Owned by the dereference.
PEERGLASS_EXPORT PeerglassInstance* PeerglassDereferenceReferent(PeerglassDereference* dereference);
// Write at most PEERGLASS_FORMAT_BUFFER_SIZE bytes.
PEERGLASS_EXPORT int PeerglassDereferenceFormat(PeerglassDereference* dereference, char* buffer, int multiLine,
                                                int numeric);
PEERGLASS_EXPORT int PeerglassDereferenceFormatLocator(PeerglassDereference* dereference, char* buffer, int unused1,
                                                       int unused2);
// Prints the referent's clique tables, if it is one: 1, or 0 for null.
PEERGLASS_EXPORT int PeerglassDereferenceOrvikDump(PeerglassDereference* dereference, int unused);
// Writes at most PEERGLASS_TEXT_BUFFER_SIZE bytes.
PEERGLASS_EXPORT int PeerglassFieldFormatReferenceAsField(char* buffer, PeerglassTarget* target,
                                                          PeerglassUint32 reference, int showNames);

// Clusters: the cluster instance of an instance (null for others), kept by
// the instance; an object's name as its owning cluster gives it, cut to
// the length (terminator included).
PEERGLASS_EXPORT PeerglassCluster* PeerglassInstanceAsCluster(PeerglassInstance* instance);
PEERGLASS_EXPORT int PeerglassInstanceName(PeerglassInstance* instance, char* buffer, int length);
// The object locators of the cluster's pages; a callback answering 0 ends
// the current page. -1 when the page list cannot be read.
PEERGLASS_EXPORT int PeerglassClusterEachLocator(PeerglassCluster* cluster, int generationFilter,
                                                 PeerglassEachLocatorMethod callback, void* userData);

// Heaps: a walker over the heap that holds the address (the main RAM heap
// for 0), which the host keeps until it deletes it. Block 0 starts a walk;
// 0 ends it.
PEERGLASS_EXPORT PeerglassHeap* PeerglassHeapConstruct(PeerglassTarget* target, PeerglassAddress address);
PEERGLASS_EXPORT void PeerglassHeapDelete(PeerglassHeap* heap);
PEERGLASS_EXPORT PeerglassAddress PeerglassHeapGetNextBlock(PeerglassHeap* heap, PeerglassAddress block,
                                                            int enterSubheaps);
PEERGLASS_EXPORT PeerglassUint32 PeerglassHeapGetBlockLength(PeerglassHeap* heap, PeerglassAddress block);
PEERGLASS_EXPORT int PeerglassHeapIsSubheap(PeerglassHeap* heap, PeerglassAddress block);
// 12 letters in a buffer of the library's, valid until the next call.
PEERGLASS_EXPORT const char* PeerglassHeapFormatBlockFlags(PeerglassHeap* heap, PeerglassAddress block);
// Write at most PEERGLASS_FORMAT_BUFFER_SIZE bytes.
PEERGLASS_EXPORT int PeerglassHeapFormatBlockHeader(PeerglassHeap* heap, PeerglassAddress block, char* buffer,
                                                    int showDataAddress);
PEERGLASS_EXPORT int PeerglassHeapFormatHeap(PeerglassHeap* heap, char* buffer);

// The command interface over a target: dumps and listings through the
// print method, complaints through the error method. Dump flags: 0x01
// multi-line, 0x02 numeric, 0x04 the name, 0x08 the extra data, 0x10 the
// fields, 0x20 the package tables, 0x40 (locators) the locator in detail.
PEERGLASS_EXPORT PeerglassInterface* PeerglassInterfaceConstruct(PeerglassTarget* target);
PEERGLASS_EXPORT void PeerglassInterfaceDelete(PeerglassInterface* interface);
PEERGLASS_EXPORT void PeerglassInterfaceDumpObject(PeerglassInterface* interface, PeerglassUint32 reference,
                                                   int flags);
PEERGLASS_EXPORT void PeerglassInterfaceDumpLocator(PeerglassInterface* interface, PeerglassUint32 reference,
                                                    int flags);
PEERGLASS_EXPORT int PeerglassInterfaceListClusters(PeerglassInterface* interface);
PEERGLASS_EXPORT void PeerglassInterfaceDumpCluster(PeerglassInterface* interface, PeerglassUint32 cluster,
                                                    PeerglassAddress lowest, const char* pattern,
                                                    PeerglassUint32 classNumber, int lockedOnly, int purgeableOnly);
PEERGLASS_EXPORT int PeerglassInterfaceDumpHeap(PeerglassInterface* interface, PeerglassAddress address,
                                                const char* letters, const char* unused, const char* range,
                                                const char* pattern, const char* sizeExpression, int showDataAddress,
                                                int enterSubheaps);
// "<package>.name", or the name without a package; a buffer of the
// library's, valid until the next call.
PEERGLASS_EXPORT const char* PeerglassInterfaceFormatExpression(const char* package, const char* name);
// Package and name get at most PEERGLASS_TEXT_BUFFER_SIZE bytes each.
PEERGLASS_EXPORT int PeerglassInterfaceSeparateExpression(PeerglassInterface* interface, const char* text,
                                                          char* package, char* name);
PEERGLASS_EXPORT int PeerglassInterfaceEvaluateExpression(PeerglassInterface* interface, const char* text,
                                                          PeerglassUint32* value);
PEERGLASS_EXPORT int PeerglassInterfaceSetObjectField(PeerglassInterface* interface, PeerglassUint32 reference,
                                                      const char* fieldName, const char* text);

#ifdef __cplusplus
}
#endif
