#pragma once
// A recognition dataset: the image targets one scan screen looks for, with the features the tracker
// matches camera pictures against. A dataset is two files with one base name:
//
// <name>.xml, the target list (UTF-8):
//   <?xml version="1.0" encoding="UTF-8"?>
//   <ImageTargetDataset version="1">
//     <ImageTarget name="ALDA_Package" size="0.180 0.120" pixels="480 320" keypoints="500"/>
//     ...
//   </ImageTargetDataset>
//   name: the target's name (letters, digits, '_' and '-'); size: its printed width and height in
//   metres; pixels: the width and height of the picture its features were taken from; keypoints: how
//   many features the data file holds for it. Targets are listed in the data file's order.
//
// <name>.dat, the features (binary, little-endian):
//   8 bytes  "CVTGDAT1"
//   u32      number of targets, equal to the list's
//   then per target, in the list's order:
//     u32    number of keypoints K, equal to the list's `keypoints`
//     K x    { f32 x, f32 y (picture pixels, y down), f32 size, f32 angle (degrees), f32 response,
//              i32 octave }
//     K x    32 bytes: the keypoint's binary descriptor (256 intensity comparisons, ORB)
//     u16 w, u16 h, then w x h bytes: a grey thumbnail of the picture, for the pose check
//
// Reading checks every count and length against the file sizes; a damaged or mismatched pair is
// refused with a clear error and nothing half-read is kept.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::ar {

struct Keypoint {
  float x = 0, y = 0;
  float size = 0;
  float angle = 0;
  float response = 0;
  std::int32_t octave = 0;
};

inline constexpr int kDescriptorBytes = 32;

struct ImageTarget {
  std::string name;
  float widthMetres = 0, heightMetres = 0;
  int pixelWidth = 0, pixelHeight = 0;
  std::vector<Keypoint> keypoints;
  std::vector<std::uint8_t> descriptors;  // kDescriptorBytes per keypoint, in keypoint order
  int thumbnailWidth = 0, thumbnailHeight = 0;
  std::vector<std::uint8_t> thumbnail;  // grey, row by row from the top
};

struct ImageTargetDataset {
  std::string name;  // the files' base name
  std::vector<ImageTarget> targets;

  const ImageTarget* Find(std::string_view targetName) const;

  // The two files' contents.
  std::string ToXml() const;
  std::vector<std::uint8_t> ToData() const;
  // Parses a pair of contents; nullopt (with the reason in `error`) when either is malformed or they
  // do not agree.
  static std::optional<ImageTargetDataset> Parse(std::string_view name, std::string_view xml,
                                                 const std::vector<std::uint8_t>& data, std::string* error);

  // <folder>/<name>.xml and <folder>/<name>.dat. Load logs the reason of a refusal.
  static std::optional<ImageTargetDataset> Load(const std::filesystem::path& folder, std::string_view name);
  bool Save(const std::filesystem::path& folder) const;
};

// The sub-folder of the streaming assets (in the package) and of the persistent data folder (after the
// boot's copy) that holds the datasets.
inline constexpr const char* kDatasetFolderName = "ImageTargets";

// A target name may hold only letters, digits, '_' and '-' (it goes into logs, analytics and XML).
bool IsValidTargetName(std::string_view name);

}  // namespace engine::ar
