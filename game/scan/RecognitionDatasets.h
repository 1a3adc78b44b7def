#pragma once
// The car-recognition datasets the game ships: two datasets of a .dat and an .xml file each, under one
// folder name shared by the streaming assets (inside the application package) and the persistent data
// folder, where the recognizer of the scan screens reads them.
#include "engine/ar/ImageTargetDataset.h"

#include <array>

namespace game {

inline constexpr const char* kRecognitionDatasetFolder = engine::ar::kDatasetFolderName;
// In the order the boot copies them.
inline constexpr std::array<const char*, 4> kRecognitionDatasetFiles = {
    "Kestrani_Volturna_OT.dat", "Kestrani_Volturna_OT.xml", "Volturna_ID_OT.dat", "Volturna_ID_OT.xml"};

}  // namespace game
