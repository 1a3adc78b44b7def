#pragma once
// The change counter of a SQLite database file (its header's bytes 24-27), read as another program
// would: every commit of a rollback-journal database moves it on by one, so a test can tell how many
// durable commits a step made. A file too short to have a header reads as 0.
#include <cstdint>
#include <filesystem>
#include <fstream>

namespace testing_support {

inline std::uint32_t CommitsOf(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  unsigned char header[28] = {};
  in.read(reinterpret_cast<char*>(header), sizeof header);
  return (std::uint32_t{header[24]} << 24) | (std::uint32_t{header[25]} << 16) | (std::uint32_t{header[26]} << 8) |
         header[27];
}

}  // namespace testing_support
