/*
 * Checks the stored form of a path and the operations on it, from opening and closing to offset,
 * trim, hits, equality, copying and making from the pool. Edges are appended as they come while a
 * path is open; closing it splits them where they meet, sorts the pieces, sets the bounds and
 * drops the edges of a single box. The tests work mainly through Send with the address of a box or
 * dot, and some write the object's bytes directly between a begin and an end call. The last test
 * redefines the path class and puts it back before it ends.
 */
#include "BuildingBlocks/Graphics/Path.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "Boot/PlatformSpecification.h"
#include "PathWorld.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/ObjectFramework/EphemeralPools.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/ObjectResizing.h"

namespace {

// GoogleTest makes a new fixture for each test, and with it a new world and cluster, so the tests
// share no paths.
class PathTest : public ::testing::Test, public PathWorld {};

// Takes the ends as given without ordering them, so expected edges must name the lesser end first:
// lesser by v, then by h, as in S(10, 0, 5, 5).
PathSegment S(int32_t h0, int32_t v0, int32_t h1, int32_t v1) { return {{h0, v0}, {h1, v1}}; }

TEST_F(PathTest, OpenPathAndAddBoxWriteTheEdgesByteForByte) {
  RAMReference path = Empty();
  Send(path, kOpenPathOperation);
  Box box{1, 2, 3, 4};
  Send(path, kAddBoxOperation, HostWord(&box));
  // type, l.h, l.v, g.h, g.v per edge, then the end word; big-endian words.
  const std::vector<uint8_t> expected = {
      0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0, 4,  // left
      0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 2,  // top
      0, 0, 0, 1, 0, 0, 0, 3, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 4,  // right
      0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 4, 0, 0, 0, 3, 0, 0, 0, 4,  // bottom
      0, 0, 0, 0,
  };
  EXPECT_EQ(ExtraBytes(path), expected);
  // The bounds stay empty while the path is open; closing is what sets them.
  EXPECT_EQ(Bounds(path), Box{});

  // Nothing for equal points or an empty box; a line keeps its lesser end in l.
  Dot a{5, 5}, b{1, 1};
  Box empty{3, 3, 3, 9};
  // Four edges of 20 bytes and the end word make 84, and neither a line from a dot to itself nor a
  // box with left equal to right adds to that.
  Send(path, kAddLineOperation, HostWord(&a), HostWord(&a));
  Send(path, kAddBoxOperation, HostWord(&empty));
  EXPECT_EQ(Object_ExtraSize(path), 84u);
  Send(path, kAddLineOperation, HostWord(&a), HostWord(&b));
  ASSERT_EQ(Edges(path).size(), 5u);
  EXPECT_EQ(Edges(path)[4], S(1, 1, 5, 5));
  EXPECT_EQ(Object_ExtraSize(path), 104u);
}

// The fixed fields as stored: the cache entry, then left, top, right and
// bottom, each a big-endian word; bytes written by hand read back as the path.
TEST_F(PathTest, TheFixedFieldsAreTheHandWrittenBytes) {
  RAMReference path = BoxPath({1, -2, 0x10203, 0x7f});
  Send(path, kSetCachableCacheEntryOperation, 0x0a0b);
  const std::vector<uint8_t> expected = {
      0, 0, 0x0a, 0x0b,                                                // cachableCacheEntry
      0, 0, 0, 1, 0xff, 0xff, 0xff, 0xfe, 0, 1, 2, 3, 0, 0, 0, 0x7f,  // bounds
  };
  const Address fields = PeekFlavor(path);
  std::vector<uint8_t> stored;
  // Read byte by byte, so the result does not depend on the host's byte order: -2 is stored as
  // 0xfffffffe and 0x10203 as 0, 1, 2, 3.
  for (uint32_t i = 0; i < expected.size(); ++i) stored.push_back(Board::Load8(fields + i));
  EXPECT_EQ(stored, expected);

  const uint8_t written[] = {0, 0, 0, 9, 0, 0, 0, 5, 0, 0, 0, 6, 0, 0, 1, 0, 0, 0, 2, 0};
  // The other direction: the entry 9 and then the four sides, where the bytes 0, 0, 1, 0 read back
  // as 0x100.
  const Address open = BeginModifyFlavor(path);
  for (uint32_t i = 0; i < sizeof written; ++i) Board::Store8(open + i, written[i]);
  Object_EndModifyFields(path);
  EXPECT_EQ(Send(path, kCachableCacheEntryOperation), 9u);
  EXPECT_EQ(Bounds(path), (Box{5, 6, 0x100, 0x200}));
}

// Edges are sorted by their l end, v first and then h. The bow tie's diagonals cross at (5, 5), so
// four lines become six edges. The overlapping rows, 0 to 10 and 5 to 15, are cut at 5 and 10, and
// the shared piece stays twice. Only the single box loses its edges: two boxes with a common side
// keep all eight, though together they cover a rectangle.
TEST_F(PathTest, ClosePathSplitsSortsAndReducesABoxToARectangle) {
  struct Case {
    const char* what;
    std::vector<Box> boxes;
    std::vector<std::vector<Dot>> lines;  // each pair of dots one line
    std::vector<PathSegment> edges;
    Box bounds;
  };
  const Case cases[] = {
      {"a box", {{1, 2, 3, 4}}, {}, {}, {1, 2, 3, 4}},
      {"nothing", {}, {}, {}, {}},
      {"a bow tie",
       {},
       {{{0, 0}, {10, 10}}, {{10, 10}, {10, 0}}, {{10, 0}, {0, 10}}, {{0, 10}, {0, 0}}},
       {S(0, 0, 0, 10), S(0, 0, 5, 5), S(10, 0, 5, 5), S(10, 0, 10, 10), S(5, 5, 0, 10), S(5, 5, 10, 10)},
       {0, 0, 10, 10}},
      {"overlapping rows",
       {},
       {{{0, 0}, {10, 0}}, {{15, 0}, {5, 0}}},
       {S(0, 0, 5, 0), S(5, 0, 10, 0), S(5, 0, 10, 0), S(10, 0, 15, 0)},
       {}},
      {"identical edges", {}, {{{0, 0}, {0, 10}}, {{0, 10}, {0, 0}}}, {S(0, 0, 0, 10), S(0, 0, 0, 10)}, {}},
      {"two boxes in a row sharing a side",
       {{10, 0, 20, 10}, {0, 0, 10, 10}},
       {},
       {S(0, 0, 0, 10), S(0, 0, 10, 0), S(10, 0, 10, 10), S(10, 0, 10, 10), S(10, 0, 20, 0), S(20, 0, 20, 10),
        S(0, 10, 10, 10), S(10, 10, 20, 10)},
       {0, 0, 20, 10}},
  };
  for (const Case& c : cases) {
    RAMReference path = Empty();
    Send(path, kOpenPathOperation);
    for (Box b : c.boxes) Send(path, kAddBoxOperation, HostWord(&b));
    for (const std::vector<Dot>& line : c.lines) Send(path, kAddLineOperation, HostWord(&line[0]), HostWord(&line[1]));
    Send(path, kClosePathOperation);
    EXPECT_EQ(Edges(path), c.edges) << c.what;
    // A path without edges has no end word either, so its size is 0 rather than 4.
    EXPECT_EQ(Object_ExtraSize(path), c.edges.empty() ? 0u : 20 * c.edges.size() + 4) << c.what;
    EXPECT_EQ(Bounds(path), c.bounds) << c.what;
  }
}

TEST_F(PathTest, BoxPathsAndEmptyPathsComeFromThePoolSetAfresh) {
  Box empty{5, 5, 5, 20}, box{1, 2, 30, 40};
  EXPECT_EQ(Bounds(BoxPath(empty)), Box{});
  // Clearing the log first ties the message to the nil call that follows; it is expected in
  // simulator builds only.
  ClearDebugLog();
  RAMReference nilBox(uint32_t(Intrinsic(kNewBoxPathIntrinsic, 0)));
  EXPECT_EQ(Bounds(nilBox), Box{});
  EXPECT_EQ(Object_ExtraSize(nilBox), 0u);
  EXPECT_EQ(DebugLogContains("nil should not be passed to NewBoxPath any more, use NewEmptyPath instead"), kSimulatorBuild);
  RAMReference path = BoxPath(box);
  Send(path, kSetBoxPathOperation, HostWord(&empty));
  EXPECT_EQ(Bounds(path), Box{});
  EXPECT_TRUE(Object_IsEphemeral(path));

  // A pooled path that had edges comes back empty, or as the box asked for.
  RAMReference complex = Build({{0, 0, 10, 10}, {5, 5, 20, 20}});
  ASSERT_NE(Object_ExtraSize(complex), 0u);
  ResetEphemeralPools();  // only this path in the new pool
  RAMReference again = Empty();
  Send(again, kOpenPathOperation);
  // The first two boxes cross at (10, 5) and (5, 10), which turns their 8 edges into 12; with the
  // other two boxes there are 20, so the extra part alone takes 404 bytes and the object exceeds
  // 256.
  for (Box b : {Box{0, 0, 10, 10}, Box{5, 5, 20, 20}, Box{30, 0, 40, 5}, Box{0, 30, 5, 40}}) Send(again, kAddBoxOperation, HostWord(&b));
  Send(again, kClosePathOperation);
  ASSERT_GT(Object_ObjectSize(again), 256u);
  ASSERT_TRUE(RecycleCurrentActorEphemerals());
  RAMReference recycled = Empty();
  // The same object comes back, cut down to at most 256 bytes and without its edges or bounds.
  EXPECT_EQ(recycled, again);
  EXPECT_LE(Object_ObjectSize(recycled), 256u);
  EXPECT_EQ(Object_ExtraSize(recycled), 0u);
  EXPECT_EQ(Bounds(recycled), Box{});
  ASSERT_TRUE(RecycleCurrentActorEphemerals());
  RAMReference asBox = BoxPath(box);
  EXPECT_EQ(asBox, again);
  EXPECT_EQ(Bounds(asBox), box);
  EXPECT_EQ(Object_ExtraSize(asBox), 0u);
}

TEST_F(PathTest, OffsetTrimHitsAndEqualityFollowTheRegion) {
  RAMReference path = Build({{0, 0, 10, 10}, {5, 5, 20, 20}});
  std::vector<PathSegment> before = Edges(path);
  Send(path, kOffsetPathOperation, uint32_t(-3), 7);
  EXPECT_EQ(Bounds(path), (Box{-3, 7, 17, 27}));
  std::vector<PathSegment> after = Edges(path);
  ASSERT_EQ(after.size(), before.size());
  for (size_t i = 0; i < after.size(); ++i)
    EXPECT_EQ(after[i], S(before[i].l.h - 3, before[i].l.v + 7, before[i].g.h - 3, before[i].g.v + 7));

  RAMReference rect = BoxPath({0, 0, 10, 10});
  struct Trim {
    RAMReference path;
    Box in, out;
    int32_t answer;
  };
  // The answer tells what is left: 0 for nothing, with the box emptied, 1 for a plain rectangle
  // and -1 for a path with edges. The box shrinks to its overlap with the bounds: 5 to 15 against
  // 0 to 10 leaves 5 to 10.
  const Trim trims[] = {
      {rect, {20, 20, 30, 30}, {}, 0},
      {rect, {5, -5, 15, 5}, {5, 0, 10, 5}, 1},
      {path, {0, 0, 100, 100}, {0, 7, 17, 27}, -1},
  };
  for (const Trim& t : trims) {
    Box box = t.in;
    EXPECT_EQ(int32_t(Send(t.path, kTrimBoundsOperation, HostWord(&box))), t.answer);
    EXPECT_EQ(box, t.out);
  }

  struct Hit {
    Dot dot;
    bool inside;
  };
  // Left and top sides belong to the box, right and bottom do not, so a dot on a side shared by
  // two boxes lies in one of them alone.
  const Hit hits[] = {{{5, 5}, true}, {{0, 5}, true}, {{5, 0}, true}, {{10, 5}, false}, {{5, 10}, false}, {{-1, 5}, false}};
  for (const Hit& h : hits) EXPECT_EQ(Send(rect, kPathBoundsDotOperation, HostWord(&h.dot)) != 0, h.inside) << h.dot.h << "," << h.dot.v;
  // The complex path: inside the first box, inside the second, in the notch between.
  const Hit complexHits[] = {{{0, 7}, true}, {{16, 26}, true}, {{14, 8}, false}, {{-3, 20}, false}};
  for (const Hit& h : complexHits)
    EXPECT_EQ(Send(path, kPathBoundsDotOperation, HostWord(&h.dot)) != 0, h.inside) << h.dot.h << "," << h.dot.v;

  RAMReference same = Build({{0, 0, 10, 10}, {5, 5, 20, 20}});
  Send(same, kOffsetPathOperation, uint32_t(-3), 7);
  EXPECT_NE(Send(path, kEqualPathOperation, same.Value()), 0u);
  // The last 4 bytes are the end word, so 8 from the end is g.v of the last edge. The stored
  // bounds stay as they were, so equality has to look at the edges themselves.
  Address last = Object_BeginModifyExtra(same) + Object_ExtraSize(same) - 8;
  Board::Store32(last, Board::Load32(last) + 1);  // one end point of the last edge
  Object_EndModifyExtra(same);
  EXPECT_EQ(Send(path, kEqualPathOperation, same.Value()), 0u);
}

TEST_F(PathTest, ACopyTakesTheRegionButNotTheCacheEntry) {
  RAMReference cached = Build({{0, 0, 10, 10}, {5, 5, 20, 20}});
  Send(cached, kSetCachableCacheEntryOperation, 7);
  RAMReference copy = RAMReference(Send(cached, kCopyPathOperation));
  EXPECT_EQ(Send(copy, kCachableCacheEntryOperation), 0u);
  EXPECT_EQ(ExtraBytes(copy), ExtraBytes(cached));
  EXPECT_EQ(Bounds(copy), Bounds(cached));
  // A destination with an entry of its own keeps it.
  RAMReference own = BoxPath({1, 1, 2, 2});
  Send(own, kSetCachableCacheEntryOperation, 3);
  // A union of a path with itself gives the same edges, so own ends up with the region of cached.
  UnionPath(own, cached, cached);
  EXPECT_EQ(Send(own, kCachableCacheEntryOperation), 3u);
  EXPECT_EQ(Send(cached, kCachableCacheEntryOperation), 7u);
  EXPECT_EQ(ExtraBytes(own), ExtraBytes(cached));
}

// A damaged method table that routes the path class's Init to a path maker
// made paths inside paths until the stack ran out; the making fails instead,
// and paths are made again once the class is sound.
TEST_F(PathTest, APathClassWhoseInitMakesPathsFailsTheMakingInsteadOfRecursing) {
  constexpr CodeWord kLoopingInit = SystemCode(17601);
  // Static, so the routine can count without capturing anything; set to 0 again below because the
  // initializer runs only once in a process.
  static uint32_t inits = 0;
  inits = 0;
  NativeCodeTable::RegisterSystemRoutine(kLoopingInit, [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord {
    ++inits;
    const Box box{0, 0, 4, 4};
    // Making a path here sends Init to the new path, which lands in this routine again.
    return NewBoxPath(&box).Value();
  });
  // Builds the table as PathWorld does, but can point the entry for Init at the looping routine.
  // The entry keeps its number, so the sorted order holds.
  auto defineWithInit = [&](bool looping) {
    std::vector<SystemMethod> methods(PathClassOperations().begin(), PathClassOperations().end());
    methods.insert(methods.end(), PathShapeOperations().begin(), PathShapeOperations().end());
    std::sort(methods.begin(), methods.end(), [](const SystemMethod& a, const SystemMethod& b) { return a.number < b.number; });
    std::vector<MethodEntry> operations;
    for (SystemMethod m : methods) {
      if (looping && m.number == kInitOperation.Value()) m = {m.number, kNativeMethodKind, kLoopingInit};
      operations.push_back(m.Entry());
    }
    world.classes.DefineClass(kPathClass, {.precedence = {790, 1}, .operations = operations});
  };
  // The failure is compared with this object, so there has to be one.
  if (iBadObjectFormat.IsNil()) iBadObjectFormat = world.AddObject(transientCluster, 4, kDataListClass);
  defineWithInit(true);
  // An emptied pool forces a new path, and so a call of Init, where a pooled one might be handed
  // out again.
  ResetEphemeralPools();
  const RAMReference failure = Try([] { Empty(); });
  EXPECT_EQ(failure, iBadObjectFormat);
  // At least one call shows that the damaged entry was really used; without it the limit below
  // would prove nothing.
  EXPECT_GE(inits, 1u);
  EXPECT_LE(inits, 8u) << "the making stops within a few paths";

  defineWithInit(false);
  // Emptied again, so that the paths below are made by the restored class.
  ResetEphemeralPools();
  const Box box{1, 2, 30, 40};
  EXPECT_EQ(Bounds(BoxPath(box)), box) << "the nesting count came back down";
  EXPECT_EQ(Bounds(Empty()), Box{});
}

}  // namespace
