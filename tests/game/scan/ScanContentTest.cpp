// The committed scan content against its sources: the package pictures are what their recipes paint,
// the datasets what the pictures make, and the boot finds the four dataset files it copies.
#include "SourceDir.h"
#include "engine/ar/ImageTargetDataset.h"
#include "engine/log/Log.h"
#include "game/core/RecordStore.h"
#include "game/scantargets/TargetBuild.h"
#include "engine/storage/Files.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <set>

namespace game {
namespace {

// Checks the committed scan assets against the sources they are built from, and the catalogue
// loader against bad sources. Catalogue() loads the car records first, because the catalogue is
// read against them, and the first two tests work on its result. The last test writes sources of
// its own into a temporary folder, so the committed one stays as it is.
const std::filesystem::path kAssets = std::filesystem::path(CORSAVIA_SOURCE_DIR) / "assets";

// A failed load is reported by the expectation and gives an empty catalogue, so the calling test
// goes on without reading an empty result.
TargetCatalogue Catalogue() {
  engine::Log::SetConsole(false);
  RecordStore records;
  EXPECT_TRUE(records.Load(kAssets / "records"));
  std::string error;
  auto catalogue = TargetCatalogue::Load(kAssets, records, &error);
  EXPECT_TRUE(catalogue) << error;
  return catalogue ? *catalogue : TargetCatalogue{};
}

TEST(ScanContentTest, ThePackagePicturesAndTheDatasetsAreWhatTheirSourcesMake) {
  const TargetCatalogue catalogue = Catalogue();
  // Comparing with an empty list, instead of asking whether it is empty, makes a failure print the
  // entries that came back.
  EXPECT_EQ(PaintPackages(catalogue, kAssets, BuildMode::Check), std::vector<std::string>{});
  EXPECT_EQ(BuildDatasets(catalogue, kAssets, BuildMode::Check), std::vector<std::string>{});
}

TEST(ScanContentTest, EachRegionHasADatasetWithOneDistinctTargetPerToy) {
  const TargetCatalogue catalogue = Catalogue();
  for (const char* name : {"Kestrani_Volturna_OT", "Volturna_ID_OT"}) {
    SCOPED_TRACE(name);
    for (const char* extension : {".dat", ".xml"})
      EXPECT_TRUE(std::filesystem::exists(TargetCatalogue::DatasetFolder(kAssets) / (std::string(name) + extension)));
    const auto dataset = engine::ar::ImageTargetDataset::Load(TargetCatalogue::DatasetFolder(kAssets), name);
    ASSERT_TRUE(dataset);
    const RegionalDataset* source = catalogue.Find(name);
    ASSERT_NE(source, nullptr);
    // The sizes have to agree before the loop, which reads both lists with one index.
    ASSERT_EQ(dataset->targets.size(), source->packages.size());
    std::set<std::string> cars;
    for (std::size_t i = 0; i < source->packages.size(); ++i) {
      EXPECT_EQ(dataset->targets[i].name, source->packages[i].carID + "_Package");
      EXPECT_GE(dataset->targets[i].keypoints.size(), 400u) << dataset->targets[i].name << " has few features";
      cars.insert(source->packages[i].carID);
    }
    // The set drops repeats, so equal sizes mean that no car has two packages in the region.
    EXPECT_EQ(cars.size(), source->packages.size());
  }
}

TEST(ScanContentTest, MalformedSourcesAreRefusedWithTheirReason) {
  // The real records are used, so a refusal comes from the source text alone.
  RecordStore records;
  ASSERT_TRUE(records.Load(kAssets / "records"));
  testing_support::TemporaryFolder folder;
  std::filesystem::create_directories(folder / "art/targets");
  struct Case {
    const char* source;
    const char* reason;
  };
  const Case cases[] = {
      {"[1, 2]", "not a JSON object"},
      {"{\"widthMetres\": 0.16}", "pictureSize"},
      {R"({"widthMetres": 0.16, "pictureSize": [480, 320], "cars": ["ZZZZ"],
           "datasets": [{"name": "D", "region": "MY", "seed": 1, "tagline": "t"}]})",
       "no car record for ZZZZ"},
  };
  // Each pass overwrites the same source file and starts with an empty error text.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    ASSERT_TRUE(engine::Files::WriteAllText(folder / TargetCatalogue::kSourceFile, c.source));
    std::string error;
    EXPECT_FALSE(TargetCatalogue::Load(folder.Path(), records, &error));
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace game
