#pragma once
// Models as glTF 2.0 binaries (.glb), read and written with tinygltf. Files hold the ecosystem's
// right-handed frame; the game's frame is left-handed (x right, y up, z forward), so x is mirrored on the
// way in and out and any modelling tool shows a model the right way round. Pictures are named, not
// embedded: a material's picture is a PNG file beside the model's folder, loaded by the renderer.
#include "engine/render/Model.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine::ModelFile {

// The model in the file, or nothing with the reason in `error` (no file, not a glTF binary, broken
// buffers, a part without positions).
std::optional<Model> Read(const std::filesystem::path& path, std::string& error);
// The file's bytes for a model; the same model always gives the same bytes.
std::vector<std::uint8_t> Encode(const Model& model);
// Written atomically; false (logged) when it cannot be.
bool Write(const std::filesystem::path& path, const Model& model);

// Read and kept by path, shared by everyone who asks again. A file that cannot be read is logged once
// with its name ("Model <path> could not be read: <why>") and answered with the stand-in block.
std::shared_ptr<const Model> Load(const std::filesystem::path& path);
// Forgets what Load kept (tests).
void ClearCache();

}  // namespace engine::ModelFile
