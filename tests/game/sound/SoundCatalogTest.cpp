// The committed sounds against their sources: every file is what the sources make now, sample for
// sample, and every file is made by a source.
#include "game/sound/SoundCatalog.h"

#include "engine/audio/SoundFile.h"
#include "engine/log/Log.h"
#include "engine/storage/Folders.h"

#include <gtest/gtest.h>

#include <set>

namespace game {
namespace {

TEST(SoundCatalogTest, EveryCommittedSoundIsWhatItsSourcesMakeSampleForSample) {
  engine::Log::SetConsole(false);
  const std::filesystem::path assets = engine::Folders::AssetsPath();
  std::vector<std::string> errors;
  const std::vector<BuiltSound> sounds = SoundCatalog::Build(assets, errors);
  // Build lists its problems instead of stopping, so each one becomes a failure of its own here
  // and the comparison still runs.
  for (const std::string& e : errors) ADD_FAILURE() << e;
  // With no sounds the loop below would check nothing and pass.
  ASSERT_FALSE(sounds.empty());
  std::set<std::string> made;
  for (const BuiltSound& sound : sounds) {
    SCOPED_TRACE(sound.name);
    made.insert(sound.name + ".flac");
    std::string why;
    const auto file = engine::SoundFile::Read(assets / "Sounds" / (sound.name + ".flac"), why);
    ASSERT_TRUE(file) << why << " (run corsavia-tools sound build)";
    EXPECT_EQ(file->channels, 1);
    EXPECT_EQ(file->sampleRate, sound.rate);
    // The loop below uses one index for both lists, so unequal lengths must end the test here.
    ASSERT_EQ(file->samples.size(), sound.samples.size()) << "run corsavia-tools sound build";
    std::size_t differing = 0;
    for (std::size_t i = 0; i < sound.samples.size(); ++i) {
      // Scaling turns a file sample of 0.5 into 16384, on the scale of the built samples.
      // Multiplying by a power of two keeps a float's digits, so the comparison is exact and needs
      // no tolerance. Differences are counted to give one failure per sound, not one per sample.
      if (file->samples[i] * 32768.0f != float(sound.samples[i])) ++differing;
    }
    EXPECT_EQ(differing, 0u) << "samples differ from the sources; run corsavia-tools sound build";
  }
  // The other direction: a .flac left behind after its source was removed or renamed is not in
  // `made` and fails.
  for (const auto& entry : std::filesystem::directory_iterator(assets / "Sounds")) {
    if (entry.path().extension() == ".flac") {
      EXPECT_TRUE(made.count(entry.path().filename().string())) << entry.path() << " is made by no source";
    }
  }
}

TEST(SoundCatalogTest, EveryCarHasBothEngineNotesAndItsStartSound) {
  std::vector<std::string> errors;
  const std::vector<BuiltSound> sounds = SoundCatalog::Build(engine::Folders::AssetsPath(), errors);
  std::set<std::string> names;
  for (const BuiltSound& s : sounds) names.insert(s.name);
  for (const char* id : {"ALDA", "DAVI", "ESKO", "OSKA"}) {
    // The suffix is a std::string because `id` is a plain char pointer, and two of those cannot be
    // joined with +.
    for (const std::string suffix : {"_Engine", "_EngineOff", "_Start"}) {
      EXPECT_TRUE(names.count(id + suffix)) << id << suffix;
    }
  }
}

}  // namespace
}  // namespace game
