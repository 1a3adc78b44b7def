#include "engine/render/ModelFile.h"

#include "engine/log/Log.h"

#include <tiny_gltf.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>

namespace engine::ModelFile {

namespace {
// The file frame is the game's frame mirrored in x.
Vector3 Mirror(const Vector3& v) { return {-v.x, v.y, v.z}; }
// Mirroring in x keeps the x part of a turn and reverses those about y and z. Both Mirror
// functions undo themselves, so the same ones serve reading and writing. Scale along the axes is
// the same in both frames, so it is not mirrored.
Quaternion Mirror(const Quaternion& q) { return {q.x, -q.y, -q.z, q.w}; }

// Pads with zeros to a multiple of four, so that the next block starts aligned for 4-byte floats
// and indices.
template <typename T>
void AppendBytes(std::vector<unsigned char>& data, const T* values, size_t count) {
  const size_t at = data.size();
  data.resize(at + count * sizeof(T));
  std::memcpy(data.data() + at, values, count * sizeof(T));
  while (data.size() % 4 != 0) data.push_back(0);
}

// Appends one array, describes it with a view and an accessor, and returns the accessor's index.
// count is the number of single values, not of vectors: 12 floats of type VEC3 give 48 bytes and
// an accessor count of 4.
int AddAccessor(tinygltf::Model& file, std::vector<unsigned char>& data, const void* values, size_t count,
                int componentSize, int type, int componentType, int target, std::vector<double> min = {},
                std::vector<double> max = {}) {
  tinygltf::BufferView view;
  view.buffer = 0;
  // Taken before the bytes are appended, while data still ends where this block begins.
  view.byteOffset = data.size();
  view.byteLength = count * static_cast<size_t>(componentSize);
  view.target = target;
  AppendBytes(data, static_cast<const unsigned char*>(values), view.byteLength);
  file.bufferViews.push_back(view);
  tinygltf::Accessor accessor;
  accessor.bufferView = static_cast<int>(file.bufferViews.size()) - 1;
  accessor.componentType = componentType;
  accessor.count = count / static_cast<size_t>(tinygltf::GetNumComponentsInType(type));
  accessor.type = type;
  accessor.minValues = std::move(min);
  accessor.maxValues = std::move(max);
  file.accessors.push_back(accessor);
  return static_cast<int>(file.accessors.size()) - 1;
}

tinygltf::Model ToFile(const Model& model) {
  tinygltf::Model file;
  file.asset.version = "2.0";
  file.asset.generator = "corsavia-tools art";
  std::vector<unsigned char> data;

  // Texture index by picture name, so that materials with the same picture share one image and one
  // texture.
  std::map<std::string, int> textures;
  for (const ModelMaterial& material : model.materials) {
    tinygltf::Material out;
    out.name = material.name;
    out.pbrMetallicRoughness.baseColorFactor = {material.color.r, material.color.g, material.color.b, material.color.a};
    out.pbrMetallicRoughness.metallicFactor = 0.0;
    out.pbrMetallicRoughness.roughnessFactor = 1.0 - material.gloss;
    // The glow is stored as the colour times emission, and FromFile gets it back by division.
    // Colour (0.5, 0.25, 0) at emission 0.5 is written as (0.25, 0.125, 0) and read as 0.25 / 0.5
    // = 0.5.
    if (material.emission > 0)
      out.emissiveFactor = {material.color.r * material.emission, material.color.g * material.emission,
                            material.color.b * material.emission};
    // glTF materials are opaque by default, and their alpha is then ignored.
    if (material.color.a < 1.0f) out.alphaMode = "BLEND";
    if (!material.texture.empty()) {
      auto [it, added] = textures.emplace(material.texture, static_cast<int>(file.textures.size()));
      if (added) {
        tinygltf::Image image;
        image.uri = material.texture;
        image.mimeType = "image/png";
        file.images.push_back(image);
        tinygltf::Texture texture;
        texture.source = static_cast<int>(file.images.size()) - 1;
        file.textures.push_back(texture);
      }
      out.pbrMetallicRoughness.baseColorTexture.index = it->second;
    }
    file.materials.push_back(out);
  }

  tinygltf::Scene scene;
  for (const ModelPart& part : model.parts) {
    if (!part.mesh) continue;
    const Mesh& mesh = *part.mesh;
    std::vector<float> positions, normals, uvs;
    std::vector<double> min{1e30, 1e30, 1e30}, max{-1e30, -1e30, -1e30};
    // Normals are read by the position's index, so the mesh must have as many of both. The bounds,
    // which glTF requires for POSITION, are taken from the mirrored values, as these are what is
    // stored.
    for (size_t i = 0; i < mesh.positions.size(); ++i) {
      const Vector3 p = Mirror(mesh.positions[i]), n = Mirror(mesh.normals[i]);
      positions.insert(positions.end(), {p.x, p.y, p.z});
      normals.insert(normals.end(), {n.x, n.y, n.z});
      for (int a = 0; a < 3; ++a) {
        min[a] = std::min(min[a], static_cast<double>(positions[positions.size() - 3 + a]));
        max[a] = std::max(max[a], static_cast<double>(positions[positions.size() - 3 + a]));
      }
    }
    for (const Vector2& uv : mesh.uvs) uvs.insert(uvs.end(), {uv.x, uv.y});
    // Mirroring turns the winding, so each triangle's last two corners swap.
    std::vector<std::uint32_t> indices;
    indices.reserve(mesh.indices.size());
    for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3)
      indices.insert(indices.end(), {static_cast<std::uint32_t>(mesh.indices[i]),
                                     static_cast<std::uint32_t>(mesh.indices[i + 2]),
                                     static_cast<std::uint32_t>(mesh.indices[i + 1])});
    tinygltf::Primitive primitive;
    primitive.mode = TINYGLTF_MODE_TRIANGLES;
    primitive.material = part.material;
    primitive.attributes["POSITION"] = AddAccessor(file, data, positions.data(), positions.size(), 4, TINYGLTF_TYPE_VEC3,
                                                   TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TARGET_ARRAY_BUFFER, min, max);
    primitive.attributes["NORMAL"] = AddAccessor(file, data, normals.data(), normals.size(), 4, TINYGLTF_TYPE_VEC3,
                                                 TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TARGET_ARRAY_BUFFER);
    // Left out rather than written empty; FromFile takes a missing attribute to mean no
    // coordinates.
    if (!uvs.empty())
      primitive.attributes["TEXCOORD_0"] = AddAccessor(file, data, uvs.data(), uvs.size(), 4, TINYGLTF_TYPE_VEC2,
                                                       TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TARGET_ARRAY_BUFFER);
    primitive.indices = AddAccessor(file, data, indices.data(), indices.size(), 4, TINYGLTF_TYPE_SCALAR,
                                    TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT, TINYGLTF_TARGET_ELEMENT_ARRAY_BUFFER);
    tinygltf::Mesh out;
    out.name = part.name;
    // Written only when false, since a part read without it casts a shadow.
    if (!part.castsShadow) out.extras = tinygltf::Value(tinygltf::Value::Object{{"castsShadow", tinygltf::Value(false)}});
    out.primitives.push_back(primitive);
    file.meshes.push_back(out);
    const int meshIndex = static_cast<int>(file.meshes.size()) - 1;
    // One node for each placement, all naming the same mesh, whose geometry is therefore stored
    // once.
    for (const Placement& placement : part.placements) {
      tinygltf::Node node;
      node.name = part.name;
      node.mesh = meshIndex;
      const Vector3 t = Mirror(placement.position);
      const Quaternion r = Mirror(placement.rotation);
      // Values equal to the glTF defaults are left out; NodePlacement then finds an empty list and
      // keeps its own default.
      if (t != Vector3::zero) node.translation = {t.x, t.y, t.z};
      if (r != Quaternion::identity) node.rotation = {r.x, r.y, r.z, r.w};
      if (placement.scale != Vector3::one) node.scale = {placement.scale.x, placement.scale.y, placement.scale.z};
      file.nodes.push_back(node);
      scene.nodes.push_back(static_cast<int>(file.nodes.size()) - 1);
    }
  }
  // Added last because data grows with each accessor; it becomes buffer 0, which the views already
  // name.
  tinygltf::Buffer buffer;
  buffer.data = std::move(data);
  file.buffers.push_back(std::move(buffer));
  file.scenes.push_back(scene);
  file.defaultScene = 0;
  return file;
}

// The accessor's values as floats (only tightly packed float data, which is what the tools write and
// what modelling tools export for these attributes).
bool ReadFloats(const tinygltf::Model& file, int index, int components, std::vector<float>& out, std::string& error) {
  if (index < 0 || index >= static_cast<int>(file.accessors.size())) return error = "an accessor is missing", false;
  const tinygltf::Accessor& accessor = file.accessors[index];
  if (accessor.componentType != TINYGLTF_COMPONENT_TYPE_FLOAT ||
      tinygltf::GetNumComponentsInType(accessor.type) != components)
    return error = "an attribute is not float data of the expected size", false;
  if (accessor.bufferView < 0 || accessor.bufferView >= static_cast<int>(file.bufferViews.size()))
    return error = "an accessor names no buffer view", false;
  const tinygltf::BufferView& view = file.bufferViews[accessor.bufferView];
  if (view.buffer < 0 || view.buffer >= static_cast<int>(file.buffers.size()))
    return error = "a buffer view names no buffer", false;
  // A stride of 0 means tightly packed: 12 bytes for three floats. Otherwise the values may be
  // interleaved with others, and the stride steps over those.
  const size_t stride = view.byteStride ? view.byteStride : sizeof(float) * components;
  const size_t start = view.byteOffset + accessor.byteOffset;
  const std::vector<unsigned char>& bytes = file.buffers[view.buffer].data;
  // The last element needs only its own bytes, not a whole stride: 4 elements of 12 bytes at
  // stride 32 need 3 * 32 + 12 = 108. Testing for a count above 0 keeps count - 1 from wrapping
  // around.
  if (accessor.count > 0 && start + stride * (accessor.count - 1) + sizeof(float) * components > bytes.size())
    return error = "an accessor runs past its buffer", false;
  out.resize(accessor.count * components);
  for (size_t i = 0; i < accessor.count; ++i)
    std::memcpy(out.data() + i * components, bytes.data() + start + i * stride, sizeof(float) * components);
  return true;
}

// A primitive without indices carries index -1 and is refused here, so only indexed meshes are
// read.
bool ReadIndices(const tinygltf::Model& file, int index, std::vector<int>& out, std::string& error) {
  if (index < 0 || index >= static_cast<int>(file.accessors.size())) return error = "the indices are missing", false;
  const tinygltf::Accessor& accessor = file.accessors[index];
  if (accessor.bufferView < 0 || accessor.bufferView >= static_cast<int>(file.bufferViews.size()))
    return error = "the indices name no buffer view", false;
  const tinygltf::BufferView& view = file.bufferViews[accessor.bufferView];
  if (view.buffer < 0 || view.buffer >= static_cast<int>(file.buffers.size()))
    return error = "the indices name no buffer", false;
  const int size = accessor.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT     ? 4
                   : accessor.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT ? 2
                   : accessor.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE  ? 1
                                                                                     : 0;
  if (!size) return error = "the indices are not unsigned integers", false;
  const size_t stride = view.byteStride ? view.byteStride : static_cast<size_t>(size);
  const size_t start = view.byteOffset + accessor.byteOffset;
  const std::vector<unsigned char>& bytes = file.buffers[view.buffer].data;
  if (accessor.count > 0 && start + stride * (accessor.count - 1) + size > bytes.size())
    return error = "the indices run past their buffer", false;
  out.resize(accessor.count);
  for (size_t i = 0; i < accessor.count; ++i) {
    std::uint32_t value = 0;
    // Copies 1, 2 or 4 bytes into a zeroed value, which widens it on a little-endian machine:
    // bytes 34 12 (hex) become 0x1234. Values too large for an int turn negative, and IsValid
    // refuses them later.
    std::memcpy(&value, bytes.data() + start + i * stride, size);
    out[i] = static_cast<int>(value);
  }
  return true;
}

Placement NodePlacement(const tinygltf::Node& node) {
  Placement placement;
  if (node.translation.size() == 3)
    placement.position = Mirror(Vector3{static_cast<float>(node.translation[0]), static_cast<float>(node.translation[1]),
                                        static_cast<float>(node.translation[2])});
  if (node.rotation.size() == 4)
    placement.rotation = Mirror(Quaternion{static_cast<float>(node.rotation[0]), static_cast<float>(node.rotation[1]),
                                           static_cast<float>(node.rotation[2]), static_cast<float>(node.rotation[3])});
  if (node.scale.size() == 3)
    placement.scale = {static_cast<float>(node.scale[0]), static_cast<float>(node.scale[1]), static_cast<float>(node.scale[2])};
  return placement;
}

// Materials come first because parts check their material index against the finished list. The
// first mesh that cannot be read ends the whole attempt, with error set and no partial model
// returned.
std::optional<Model> FromFile(const tinygltf::Model& file, std::string& error) {
  Model model;
  for (const tinygltf::Material& material : file.materials) {
    ModelMaterial out;
    out.name = material.name;
    const auto& c = material.pbrMetallicRoughness.baseColorFactor;
    if (c.size() == 4)
      out.color = Color{static_cast<float>(c[0]), static_cast<float>(c[1]), static_cast<float>(c[2]), static_cast<float>(c[3])};
    out.gloss = static_cast<float>(1.0 - material.pbrMetallicRoughness.roughnessFactor);
    const auto& e = material.emissiveFactor;
    if (e.size() == 3) {
      const double strongest = c.size() == 4 ? std::max(c[0], std::max(c[1], c[2])) : 1.0;
      const double glow = std::max(e[0], std::max(e[1], e[2]));
      // Capped at 1, so a glow stronger than the colour counts as fully shining: (1, 1, 1) over a
      // 0.5 grey would otherwise give 2. A black colour allows no ratio and keeps emission at 0.
      if (glow > 0 && strongest > 0) out.emission = static_cast<float>(std::min(1.0, glow / strongest));
    }
    const int texture = material.pbrMetallicRoughness.baseColorTexture.index;
    if (texture >= 0 && texture < static_cast<int>(file.textures.size())) {
      const int source = file.textures[texture].source;
      if (source >= 0 && source < static_cast<int>(file.images.size())) out.texture = file.images[source].uri;
    }
    model.materials.push_back(out);
  }
  // Makes sure that material 0 exists, since parts without a valid material fall back to it.
  if (model.materials.empty()) model.materials.push_back({"Default", Color::white, 0.0f, 0.0f, ""});

  // Parts by mesh, in the order meshes first appear, with every node that places them.
  std::map<int, size_t> partOfMesh;
  for (const tinygltf::Node& node : file.nodes) {
    if (node.mesh < 0) continue;
    if (node.mesh >= static_cast<int>(file.meshes.size())) return error = "a node names no mesh", std::nullopt;
    // A mesh seen before is not decoded again; the node only adds a placement to the part recorded
    // for it.
    if (auto it = partOfMesh.find(node.mesh); it != partOfMesh.end()) {
      model.parts[it->second].placements.push_back(NodePlacement(node));
      continue;
    }
    const tinygltf::Mesh& mesh = file.meshes[node.mesh];
    for (const tinygltf::Primitive& primitive : mesh.primitives) {
      // -1 is a mode that was not filled in, and glTF's default is triangles.
      if (primitive.mode != TINYGLTF_MODE_TRIANGLES && primitive.mode != -1)
        return error = "mesh " + mesh.name + " is not made of triangles", std::nullopt;
      auto position = primitive.attributes.find("POSITION");
      auto normal = primitive.attributes.find("NORMAL");
      if (position == primitive.attributes.end() || normal == primitive.attributes.end())
        return error = "mesh " + mesh.name + " has no positions or normals", std::nullopt;
      std::vector<float> p, n, uv;
      if (!ReadFloats(file, position->second, 3, p, error) || !ReadFloats(file, normal->second, 3, n, error))
        return std::nullopt;
      if (auto t = primitive.attributes.find("TEXCOORD_0"); t != primitive.attributes.end())
        if (!ReadFloats(file, t->second, 2, uv, error)) return std::nullopt;
      std::vector<int> indices;
      if (!ReadIndices(file, primitive.indices, indices, error)) return std::nullopt;
      auto out = std::make_shared<Mesh>();
      for (size_t i = 0; i + 2 < p.size(); i += 3) out->positions.push_back(Mirror(Vector3{p[i], p[i + 1], p[i + 2]}));
      for (size_t i = 0; i + 2 < n.size(); i += 3) out->normals.push_back(Mirror(Vector3{n[i], n[i + 1], n[i + 2]}));
      for (size_t i = 0; i + 1 < uv.size(); i += 2) out->uvs.push_back({uv[i], uv[i + 1]});
      // Swaps back the corners that mirroring turned: 0, 2, 1 in the file becomes 0, 1, 2. One or
      // two left-over indices are dropped.
      for (size_t i = 0; i + 2 < indices.size(); i += 3)
        out->indices.insert(out->indices.end(), {indices[i], indices[i + 2], indices[i + 1]});
      // The readers check only that the bytes are there. This catches counts that differ and
      // indices past the last position, before the mesh is measured or drawn.
      if (!out->IsValid()) return error = "mesh " + mesh.name + " has broken normals or indices", std::nullopt;
      int material = primitive.material;
      if (material < 0 || material >= static_cast<int>(model.materials.size())) material = 0;
      // parts.size() is the index of the part pushed on the next line, so this must come first.
      partOfMesh.emplace(node.mesh, model.parts.size());
      model.parts.push_back({mesh.name.empty() ? node.name : mesh.name, material, std::move(out), {NodePlacement(node)}});
      if (mesh.extras.Has("castsShadow") && mesh.extras.Get("castsShadow").IsBool())
        model.parts.back().castsShadow = mesh.extras.Get("castsShadow").Get<bool>();
    }
  }
  if (model.parts.empty()) return error = "it holds no meshes", std::nullopt;
  // Needs every placement, so it waits until all nodes have been read.
  model.ComputeBounds();
  return model;
}

// Pictures stay files of their own: the loader keeps their names and reads nothing.
bool KeepImageName(tinygltf::Image*, const int, std::string*, std::string*, int, int, const unsigned char*, int, void*) {
  // Returning false would make the loader give up on the whole file.
  return true;
}

// Guards Cache(). It is not recursive, so nothing that runs under it may call Load or ClearCache.
std::mutex cacheMutex;
std::map<std::filesystem::path, std::shared_ptr<const Model>>& Cache() {
  static std::map<std::filesystem::path, std::shared_ptr<const Model>> cache;
  return cache;
}
}  // namespace

std::optional<Model> Read(const std::filesystem::path& path, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "no such file";
    return std::nullopt;
  }
  const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  tinygltf::TinyGLTF loader;
  loader.SetImageLoader(KeepImageName, nullptr);
  tinygltf::Model file;
  std::string warning;
  if (!loader.LoadBinaryFromMemory(&file, &error, &warning, bytes.data(), static_cast<unsigned>(bytes.size()),
                                   path.parent_path().string())) {
    // The text ends up in a log line, so trailing line ends and spaces are cut off below.
    if (error.empty()) error = "not a glTF binary";
    while (!error.empty() && (error.back() == '\n' || error.back() == ' ')) error.pop_back();
    return std::nullopt;
  }
  auto model = FromFile(file, error);
  if (model) model->source = path.string();
  return model;
}

std::vector<std::uint8_t> Encode(const Model& model) {
  tinygltf::Model file = ToFile(model);
  tinygltf::TinyGLTF writer;
  // With no image writer, pictures stay as the names ToFile gave them.
  writer.SetImageWriter(nullptr, nullptr);
  std::ostringstream out;
  writer.WriteGltfSceneToStream(&file, out, false, true);
  const std::string bytes = out.str();
  return {bytes.begin(), bytes.end()};
}

// Writes beside the target and then renames, so the target is not overwritten in place. A model
// already in the cache is not replaced: Load returns the earlier one until ClearCache.
bool Write(const std::filesystem::path& path, const Model& model) {
  const std::vector<std::uint8_t> bytes = Encode(model);
  std::error_code ec;
  // A failure is not looked at here: without the folder the file below cannot be opened, and that
  // is logged.
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
  const std::filesystem::path temporary = path.string() + ".part";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
      Log::Error("Model {} could not be written", path.string());
      return false;
    }
  }
  // The block above has closed the file by now, which flushes it; Windows also refuses to rename a
  // file held open this way.
  std::filesystem::rename(temporary, path, ec);
  if (ec) {
    Log::Error("Model {} could not be written ({})", path.string(), ec.message());
    return false;
  }
  return true;
}

std::shared_ptr<const Model> Load(const std::filesystem::path& path) {
  std::lock_guard lock(cacheMutex);
  auto& cache = Cache();
  // Paths are compared as written, so two spellings of one file make two entries.
  if (auto it = cache.find(path); it != cache.end()) return it->second;
  std::string error;
  std::shared_ptr<const Model> model;
  if (auto read = Read(path, error)) {
    model = std::make_shared<const Model>(std::move(*read));
  } else {
    Log::Error("Model {} could not be read: {}", path.string(), error);
    model = Model::StandIn(path.string());
  }
  cache[path] = model;
  return model;
}

// Models in use live on through their shared pointers; a later Load reads the file again and gives
// a new object.
void ClearCache() {
  std::lock_guard lock(cacheMutex);
  Cache().clear();
}

}  // namespace engine::ModelFile
