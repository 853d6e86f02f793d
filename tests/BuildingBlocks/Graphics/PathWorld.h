// What the path tests share: a cluster world with the graphics routines,
// the path class (over Cachable) and the classes its work uses, a fresh
// scratch pool, and helpers that build paths and read their edges.
#pragma once

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "BuildingBlocks/Graphics/Measurement.h"
#include "BuildingBlocks/Graphics/Path.h"
#include "BuildingBlocks/Graphics/PathBuffers.h"
#include "BuildingBlocks/Graphics/PathOperations.h"
#include "BuildingBlocks/Graphics/PathShapes.h"
#include "ClassWorldFixture/ClusterWorld.h"
#include "Underpinnings/Kernel/DataList.h"
#include "Underpinnings/Kernel/IntegerList.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

class PathWorld {
 protected:
  // heapSize: the cluster world's heap (a few tests draw large maps).
  explicit PathWorld(uint32_t heapSize = 0x80000) : world(heapSize) {
    InstallMeasurementRoutines();
    EnterMeasurementIntrinsics(IntrinsicList());
    InstallPathRoutines();
    EnterPathIntrinsics(IntrinsicList());
    InstallPathShapeRoutines();
    std::vector<SystemMethod> methods(PathClassOperations().begin(), PathClassOperations().end());
    methods.insert(methods.end(), PathShapeOperations().begin(), PathShapeOperations().end());
    // Joining the two lists breaks any number order they had, so the result is sorted before the
    // class is defined from it.
    std::sort(methods.begin(), methods.end(),
              [](const SystemMethod& a, const SystemMethod& b) { return a.number < b.number; });
    std::vector<MethodEntry> operations;
    for (const SystemMethod& m : methods) operations.push_back(m.Entry());
    world.classes.DefineClass(kPathClass, {.precedence = {790, 1}, .operations = operations});
    // The sizes are in bytes and SetFixedWords counts words of 4, hence the division.
    world.SetFixedWords(kPathClass, kPathFieldsSize / 4);
    world.SetFixedWords(kDataListClass, kDataListFixedSize / 4);
    world.SetFixedWords(kIntegerListClass, 0);
    gCurrentCluster = transientCluster = world.NewCluster();
    ResetPathBuffers();
  }
  // Runs while world still exists, since members are destroyed after the destructor's body.
  ~PathWorld() { ResetPathBuffers(); }

 public:
  // Keeps the low 32 bits of the answer; a caller expecting a signed one casts it back, as for the
  // -1 of trimming.
  static uint32_t Send(RAMReference path, OperationNumber operation, ArgumentWord a = 0, ArgumentWord b = 0) {
    return uint32_t(ObjectMethod(path.Value(), operation, Arguments(a, b)));
  }
  static RAMReference Empty() { return RAMReference(uint32_t(Intrinsic(kNewEmptyPathIntrinsic))); }
  // The parameter is a copy, so its address is good for the length of the call.
  static RAMReference BoxPath(Box box) { return RAMReference(uint32_t(Intrinsic(kNewBoxPathIntrinsic, HostWord(&box)))); }

  // A closed path of boxes and closed polygons (each a list of corners).
  static RAMReference Build(std::initializer_list<Box> boxes, std::initializer_list<std::vector<Dot>> polygons = {}) {
    RAMReference path = Empty();
    Send(path, kOpenPathOperation);
    for (Box b : boxes) Send(path, kAddBoxOperation, HostWord(&b));
    for (const std::vector<Dot>& corners : polygons) AddPolygon(path, corners);
    Send(path, kClosePathOperation);
    return path;
  }
  static void AddPolygon(RAMReference path, const std::vector<Dot>& corners) {
    for (size_t i = 0; i < corners.size(); ++i) {
      Dot a = corners[i], b = corners[(i + 1) % corners.size()];
      Send(path, kAddLineOperation, HostWord(&a), HostWord(&b));
    }
  }

  static Box Bounds(RAMReference path) {
    Box box;
    Send(path, kPathBoundsOperation, HostWord(&box));
    return box;
  }
  static std::vector<PathSegment> Edges(RAMReference path) {
    std::vector<PathSegment> edges;
    // Without extra bytes there is no end word to stop the walk below, so a rectangle or empty
    // path has to return here.
    if (Object_ExtraSize(path) == 0) return edges;
    for (PathEdge e(Object_PeekExtra(path)); e.Type() != 0; e = e.Next()) edges.push_back(e.Segment());
    return edges;
  }
  // Includes the end word, so two equal results mean the same edges in the same order.
  static std::vector<uint8_t> ExtraBytes(RAMReference path) {
    std::vector<uint8_t> bytes;
    for (uint32_t i = 0; i < Object_ExtraSize(path); ++i) bytes.push_back(Board::Load8(Object_PeekExtra(path) + i));
    return bytes;
  }

  ClusterWorld world;
};
