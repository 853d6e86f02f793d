// The sound output on SDL's disk audio driver: what SDL plays is on file,
// so the bytes the device side rendered are looked for there.
#include "Platform/Host/Sdl/SdlAudio.h"

#include <gtest/gtest.h>
#include <poll.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

#include "TestSupport/TempDir.h"

namespace {

using namespace Host;

TEST(SdlAudioTest, TheRenderedSoundIsPlayedThenSilenceThenPlayingStops) {
  testsupport::TempDir dir;
  const std::string file = dir / "played.raw";
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
  std::vector<uint8_t> source(kSoundBufferBytes);
  for (size_t i = 0; i < source.size(); ++i) source[i] = uint8_t(i % 251 + 1);
  HostSoundOutput output;
  RecursiveMutex hostMutex;
  output.SetHostMutex(&hostMutex);
  output.SetSoundSource([](uint32_t*) { return false; }, source.data());
  ASSERT_TRUE(output.StartHostSound(SdlSoundDevice())) << "SDL's disk audio driver";
  output.SetPlayingFlag(true);
  ASSERT_TRUE(output.SignalSoundWork());
  // A second of sound at most: the source and a buffer of silence take
  // about 0.4 s.
  for (int i = 0; i < 1000 && output.PlayingFlag(); ++i) ::poll(nullptr, 0, 10);
  EXPECT_FALSE(output.PlayingFlag());
  output.StopHostSound();
  unsetenv("SDL_AUDIODRIVER");
  unsetenv("SDL_DISKAUDIOFILE");
  std::ifstream in(file, std::ios::binary);
  const std::vector<uint8_t> played((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const auto found = std::search(played.begin(), played.end(), source.begin(), source.end());
  ASSERT_NE(found, played.end()) << "the whole source, in order, once playing started";
  EXPECT_TRUE(std::all_of(played.begin(), found, [](uint8_t b) { return b == 0; })) << "silence before it";
}

}  // namespace
