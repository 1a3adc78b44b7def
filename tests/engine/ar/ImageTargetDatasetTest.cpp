/*
 * Checks that a dataset survives being written as an XML list plus a block of binary data, and
 * that a damaged or missing pair gives no dataset. Both halves come from one small sample: they go
 * through a folder in the round trip, and straight into the parser for the refusals. Each refusal
 * starts from a good pair and spoils one half, so the error can be traced to that one change.
 */
#include "engine/ar/ImageTargetDataset.h"

#include "engine/log/Log.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace engine::ar {
namespace {

// Builds two targets that differ in name and descriptors. Each has three keypoints with one
// descriptor apiece, and a thumbnail whose eight bytes match its 4 x 2 size; the damage cases
// below rely on these numbers.
ImageTargetDataset TwoTargets() {
  ImageTargetDataset dataset;
  dataset.name = "Shelf";
  for (const char* name : {"ALDA_Package", "CORO-Box"}) {
    ImageTarget& t = dataset.targets.emplace_back();
    t.name = name;
    t.widthMetres = 0.16f;
    t.heightMetres = 0.1f;
    t.pixelWidth = 480;
    t.pixelHeight = 300;
    for (int k = 0; k < 3; ++k) t.keypoints.push_back({10.5f * k, 20.25f, 31, 45.0f * k, 0.001f * k, k});
    // The first letter shifts the bytes, so the descriptors of the two targets differ: byte 1 is 7
    // + 65 = 72 for 'A' and 7 + 67 = 74 for 'C'. The cast wraps larger sums at 256.
    for (int b = 0; b < 3 * kDescriptorBytes; ++b) t.descriptors.push_back(static_cast<std::uint8_t>(b * 7 + name[0]));
    t.thumbnailWidth = 4;
    t.thumbnailHeight = 2;
    t.thumbnail = {1, 2, 3, 4, 5, 6, 7, 8};
  }
  return dataset;
}

TEST(ImageTargetDatasetTest, APairSavedAndLoadedAgainIsTheSameDataset) {
  Log::SetConsole(false);
  testing_support::TemporaryFolder folder;
  const ImageTargetDataset dataset = TwoTargets();
  ASSERT_TRUE(dataset.Save(folder / "ImageTargets"));
  const auto loaded = ImageTargetDataset::Load(folder / "ImageTargets", "Shelf");
  ASSERT_TRUE(loaded);
  // The datasets are compared through what they write, the list and the data separately.
  EXPECT_EQ(loaded->ToXml(), dataset.ToXml());
  EXPECT_EQ(loaded->ToData(), dataset.ToData());
  ASSERT_NE(loaded->Find("CORO-Box"), nullptr);
  // Keypoint 2 was made with k = 2, so its angle is 45 x 2 = 90.
  EXPECT_FLOAT_EQ(loaded->Find("CORO-Box")->keypoints[2].angle, 90.0f);
  EXPECT_EQ(loaded->Find("CORO-Box")->keypoints[2].octave, 2);
}

TEST(ImageTargetDatasetTest, ADamagedOrMismatchedPairIsRefusedWithItsReason) {
  const ImageTargetDataset dataset = TwoTargets();
  const std::string xml = dataset.ToXml();
  const std::vector<std::uint8_t> data = dataset.ToData();
  // Changes the first match only, so a text that both targets share, such as the size, is changed
  // in the first target. The text must occur in the list: a failed find would make replace throw.
  auto replaced = [&](std::string from, std::string to) {
    std::string text = xml;
    text.replace(text.find(from), from.size(), to);
    return text;
  };
  auto cut = [&](std::size_t bytes) { return std::vector<std::uint8_t>(data.begin(), data.end() - static_cast<long>(bytes)); };
  std::vector<std::uint8_t> longer = data;
  longer.push_back(0);
  std::vector<std::uint8_t> otherMagic = data;
  otherMagic[0] = 'X';
  std::vector<std::uint8_t> hugeThumbnail = data;
  // The last target's thumbnail size: 4 x 2 becomes 60000 x 2.
  const std::size_t thumbAt = data.size() - 8 - 4;
  // Low byte first: 0x60 then 0xEA is 0xEA60 = 60000.
  hugeThumbnail[thumbAt] = 0x60;
  hugeThumbnail[thumbAt + 1] = 0xEA;
  struct Case {
    const char* what;
    std::string xml;
    std::vector<std::uint8_t> data;
    const char* reason;  // part of the error
  };
  // A case with a changed list keeps the good data, and a case with changed data keeps the good
  // list.
  const Case cases[] = {
      {"empty list", "", data, "does not start"},
      {"other root", replaced("ImageTargetDataset version", "Targets version"), data, "does not start"},
      {"other version", replaced("version=\"1\"", "version=\"2\""), data, "version 1"},
      {"unclosed tag", xml.substr(0, xml.size() - 3), data, "not closed"},
      {"attribute without a value", replaced("keypoints=\"3\"/>\n  <ImageTarget name=\"CORO", "keypoints/>\n  <ImageTarget name=\"CORO"), data, "malformed"},
      {"name with a space", replaced("CORO-Box", "CORO Box"), data, "no valid name"},
      {"negative size", replaced("size=\"0.16 0.1\"", "size=\"-1 0.1\""), data, "valid size"},
      {"size with one number", replaced("size=\"0.16 0.1\"", "size=\"0.16\""), data, "valid size"},
      {"size with words after it", replaced("size=\"0.16 0.1\"", "size=\"0.16 0.1 m\""), data, "valid size"},
      {"zero pixels", replaced("pixels=\"480 300\"", "pixels=\"0 300\""), data, "picture size"},
      {"keypoint count off", replaced("keypoints=\"3\"", "keypoints=\"4\""), data, "differ from the list"},
      {"target listed twice", replaced("CORO-Box", "ALDA_Package"), data, "twice"},
      {"unknown element", replaced("<ImageTarget name=\"ALDA", "<Other name=\"ALDA"), data, "unknown element"},
      {"not a data file", xml, otherMagic, "not a dataset"},
      {"data cut short", xml, cut(3), "ends inside"},
      {"data with bytes after it", xml, longer, "after its last target"},
      {"thumbnail too large", xml, hugeThumbnail, "too large"},
      {"empty data", xml, {}, "not a dataset"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string error;
    EXPECT_FALSE(ImageTargetDataset::Parse("Shelf", c.xml, c.data, &error));
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
}

TEST(ImageTargetDatasetTest, AMissingPairIsLoggedAndGivesNoDataset) {
  LogCapture log;
  Log::SetConsole(false);
  testing_support::TemporaryFolder folder;
  EXPECT_FALSE(ImageTargetDataset::Load(folder.Path(), "Nothing"));
  const auto lines = log.Texts();
  // rfind with position 0 matches only at the start of a line, so the message must begin with the
  // dataset's name.
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                          [](const std::string& line) { return line.rfind("Dataset Nothing: cannot read", 0) == 0; }));
}

}  // namespace
}  // namespace engine::ar
