/*
 * Gives a class world a text class and a naming cluster class whose operations are native routines
 * in this file. The constructor registers each routine under a code word and then enters those
 * codes in the two class definitions and the intrinsic list, so that calls sent through the object
 * runtime arrive here. The routines are plain functions without an instance, so the world and the
 * name dictionary are file-wide variables, reset by the constructor and released by the
 * destructor.
 */
#include "ClassWorldFixture/TestNames.h"

#include <map>
#include <utility>
#include <vector>

#include "Underpinnings/ObjectFramework/AutoGetSet.h"
#include "Underpinnings/ObjectFramework/GlobalPointerTable.h"
#include "Underpinnings/ObjectFramework/ObjectNames.h"
#include "Underpinnings/ObjectFramework/TextServices.h"

namespace {

ObjectWorldFixture* gTextWorld = nullptr;
// Keyed by cluster and object together, so one map serves several naming clusters and the same
// object may have a different name in each. The value is the name text's reference word, not its
// characters.
std::map<std::pair<uint32_t, uint32_t>, uint32_t> gDictionary;
uint32_t gSetObjectNameCalls = 0;

constexpr CodeWord kHasCharactersCode = SystemCode(3970);
constexpr CodeWord kTextLengthCode = SystemCode(3971);
constexpr CodeWord kCopyTextCode = SystemCode(3972);
constexpr CodeWord kCopyLineCode = SystemCode(3973);
constexpr CodeWord kIsTextIdenticalCode = SystemCode(3974);
constexpr CodeWord kObjectNameCode = SystemCode(3975);
constexpr CodeWord kSetObjectNameCode = SystemCode(3976);

RAMReference Ref(ArgumentWord word) { return RAMReference(uint32_t(word)); }

// The object is made with one indexed byte per character and the characters are copied in from its
// first data byte, without a terminator. Its length is therefore known only from the block. It
// needs gTextWorld, so a TestNames must exist.
RAMReference NewText(std::string_view characters) {
  RAMReference text = gTextWorld->NewObject(TestNames::kTestTextClass, uint32_t(characters.size()));
  Address data = Locator::Of(text).BlockPointer();
  for (size_t i = 0; i < characters.size(); ++i) Board::Store8(data + uint32_t(i), uint8_t(characters[i]));
  return text;
}

// Starts with one empty line and opens another at each newline, so an empty text has one line and
// "a\nb\n" has three: "a", "b" and an empty one.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines(1);
  for (char c : text) {
    if (c == '\n')
      lines.emplace_back();
    else
      lines.back() += c;
  }
  return lines;
}

}  // namespace

TestNames::TestNames(ClusterWorld& world) : world_(world) {
  gTextWorld = &world.classes.World();
  gDictionary.clear();
  gSetObjectNameCalls = 0;
  NativeCodeTable::RegisterSystemRoutine(kHasCharactersCode, [](ArgumentWord text, const ArgumentWords&, uint32_t) {
    return ArgumentWord(!Characters(Ref(text)).empty());
  });
  NativeCodeTable::RegisterSystemRoutine(kTextLengthCode, [](ArgumentWord text, const ArgumentWords&, uint32_t) {
    return ArgumentWord(Characters(Ref(text)).size());
  });
  NativeCodeTable::RegisterSystemRoutine(kCopyTextCode, [](ArgumentWord text, const ArgumentWords&, uint32_t) {
    return ArgumentWord(NewText(Characters(Ref(text))).Value());
  });
  NativeCodeTable::RegisterSystemRoutine(kCopyLineCode, [](ArgumentWord text, const ArgumentWords& a, uint32_t) {
    std::vector<std::string> lines = Lines(Characters(Ref(text)));
    uint32_t line = uint32_t(a.words[0]);
    return ArgumentWord(NewText(line >= 1 && line <= lines.size() ? lines[line - 1] : "").Value());
  });
  NativeCodeTable::RegisterSystemRoutine(kIsTextIdenticalCode, [](ArgumentWord a, const ArgumentWords& b, uint32_t) {
    // Compares characters, not references: two separate texts with the same bytes are identical,
    // and so are nil and an empty text.
    return ArgumentWord(Characters(Ref(a)) == Characters(Ref(b.words[0])));
  });
  NativeCodeTable::RegisterSystemRoutine(kObjectNameCode, [](ArgumentWord cluster, const ArgumentWords& a, uint32_t) {
    auto found = gDictionary.find({uint32_t(cluster), uint32_t(a.words[0])});
    // An object without a name answers 0, the same word that removes a name when passed to
    // SetObjectName.
    return ArgumentWord(found == gDictionary.end() ? 0 : found->second);
  });
  NativeCodeTable::RegisterSystemRoutine(kSetObjectNameCode, [](ArgumentWord cluster, const ArgumentWords& a, uint32_t) {
    // Counted before the arguments are looked at, so removals and repeated names count as well.
    ++gSetObjectNameCalls;
    std::pair<uint32_t, uint32_t> key{uint32_t(cluster), uint32_t(a.words[0])};
    if (a.words[1] == 0)
      gDictionary.erase(key);
    else
      gDictionary[key] = uint32_t(a.words[1]);
    return ArgumentWord(0);
  });
  world.classes.DefineClass(kTestTextClass, {.precedence = {1},
                                             .operations = {NativeEntry(kCopyLineOperation.Value(), kCopyLineCode),
                                                            NativeEntry(kCopyTextOperation.Value(), kCopyTextCode),
                                                            NativeEntry(kHasCharactersOperation.Value(), kHasCharactersCode),
                                                            NativeEntry(kTextLengthOperation.Value(), kTextLengthCode)}});
  // No fixed words: the characters begin at the start of the data, which NewText and Characters
  // both rely on.
  world.SetFixedWords(kTestTextClass, 0);
  world.classes.DefineClass(kNamingClusterClass,
                            {.precedence = {1351, 1},
                             .operations = {NativeEntry(kObjectNameOperation.Value(), kObjectNameCode),
                                            NativeEntry(kSetObjectNameOperation.Value(), kSetObjectNameCode)}});
  // The size is divided by 4 because it is passed on in words.
  world.SetFixedWords(kNamingClusterClass, BlockClusterFields::size / 4);
  IntrinsicList().SetEntry(kIsTextIdenticalIntrinsic.Value(),
                           TransitionVector{kIsTextIdenticalCode, CachedRegisterForCodeMethod(kIsTextIdenticalCode)});
}

TestNames::~TestNames() {
  gDictionary.clear();
  gTextWorld = nullptr;
}

RAMReference TestNames::Text(std::string_view characters) { return NewText(characters); }

// Reads as many bytes as the block's logical length. A reference that is not usable, or whose data
// address is nil, also gives an empty string, and both checks come before any byte is loaded.
std::string TestNames::Characters(RAMReference text) {
  if (text.IsNil() || !IsUsableReference(text)) return {};
  Address data = Locator::Of(text).DereferenceIfIndirect();
  if (data.IsNil()) return {};
  std::string characters(MovableBlock::FromData(data).LogicalLength(), '\0');
  for (size_t i = 0; i < characters.size(); ++i) characters[i] = char(Board::Load8(data + uint32_t(i)));
  return characters;
}

RAMReference TestNames::NewNamingCluster() {
  RAMReference cluster(uint32_t(ClassMethod(kNamingClusterClass, kNewClusterClassOperation,
                                            Arguments(world_.heap.GetAddress().Value(), 0))));
  // Throwing here stops a test at the failed allocation instead of letting it go on with a nil
  // cluster.
  if (cluster.IsNil()) throw std::length_error("test names: no cluster");
  return cluster;
}

size_t TestNames::NameCount() { return gDictionary.size(); }
uint32_t TestNames::SetObjectNameCalls() { return gSetObjectNameCalls; }
