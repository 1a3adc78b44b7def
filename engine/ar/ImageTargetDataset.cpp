/*
 * Converts a dataset between its in-memory form and its two files. Saving writes the list through
 * ToXml and the features through ToData. Loading reads both files and hands them to Parse, which
 * takes the list first, because its target order and keypoint counts tell how the binary data must
 * be divided, and then walks the data with a Reader. ToData and Parse must keep the same field
 * order and widths, since the binary form carries no field markers. A failure at any point yields
 * nullopt, with the reason passed up as text.
 */
#include "engine/ar/ImageTargetDataset.h"

#include "engine/log/Log.h"
#include "engine/storage/Files.h"

#include <cctype>
#include <charconv>
#include <cstring>
#include <map>
#include <sstream>

namespace engine::ar {

namespace {
// Eight characters without a closing null, so it is copied and compared by length and not as a
// string.
constexpr char kMagic[8] = {'C', 'V', 'T', 'G', 'D', 'A', 'T', '1'};
// Five floats and the octave, four bytes each: 24 bytes, or 56 together with the 32-byte
// descriptor.
constexpr std::size_t kKeypointBytes = 6 * 4;
// Bounds the size sum in Parse: at most 100000 x 56 + 4 = 5600004 bytes are asked for per target.
constexpr int kMaxKeypoints = 100000;
constexpr int kMaxThumbnailSide = 1024;

// --- little-endian bytes ---------------------------------------------------------------------------
void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  // Lowest byte first whatever the machine's own order: 0x01020304 goes out as 04 03 02 01.
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void PutU16(std::vector<std::uint8_t>& out, std::uint16_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}
// Copies the bit pattern instead of converting the value, so F32 gets back exactly the same float.
void PutF32(std::vector<std::uint8_t>& out, float f) {
  std::uint32_t v;
  std::memcpy(&v, &f, 4);
  PutU32(out, v);
}

// A cursor over the data file's bytes. The reading methods do not check the length themselves: the
// caller must ask Has for the bytes first. It keeps a reference, so the vector must outlive it.
class Reader {
 public:
  explicit Reader(const std::vector<std::uint8_t>& data) : data_(data) {}
  // Compares with what is left instead of adding to at_, so a huge n cannot wrap around. This
  // relies on at_ never passing the end, which holds while each read is preceded by a successful
  // check.
  bool Has(std::size_t n) const { return data_.size() - at_ >= n; }
  std::uint32_t U32() {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(data_[at_ + i]) << (8 * i);
    at_ += 4;
    return v;
  }
  std::uint16_t U16() {
    const std::uint16_t v = static_cast<std::uint16_t>(data_[at_] | (data_[at_ + 1] << 8));
    at_ += 2;
    return v;
  }
  float F32() {
    const std::uint32_t v = U32();
    float f;
    std::memcpy(&f, &v, 4);
    return f;
  }
  const std::uint8_t* Bytes(std::size_t n) {
    const std::uint8_t* p = data_.data() + at_;
    at_ += n;
    return p;
  }
  bool AtEnd() const { return at_ == data_.size(); }

 private:
  const std::vector<std::uint8_t>& data_;
  std::size_t at_ = 0;
};

// --- the target list ---------------------------------------------------------------------------------
struct Element {
  std::string tag;
  std::map<std::string, std::string> attributes;
};

// The elements of the list in document order; the declaration, comments and closing tags are skipped.
// Only what the list needs: no entities, no text content, attribute values in double quotes.
std::optional<std::vector<Element>> Elements(std::string_view xml, std::string* error) {
  std::vector<Element> elements;
  std::size_t at = 0;
  while ((at = xml.find('<', at)) != std::string_view::npos) {
    if (xml.substr(at, 4) == "<!--") {
      // Searches behind the opening mark, so its own dashes cannot serve as the end of the
      // comment.
      const std::size_t end = xml.find("-->", at + 4);
      if (end == std::string_view::npos) return *error = "a comment is not closed", std::nullopt;
      at = end + 3;
      continue;
    }
    const std::size_t end = xml.find('>', at);
    if (end == std::string_view::npos) return *error = "a tag is not closed", std::nullopt;
    std::string_view body = xml.substr(at + 1, end - at - 1);
    // Moved past the tag before anything is skipped, so the continue below cannot find the same
    // tag again.
    at = end + 1;
    if (body.empty() || body[0] == '?' || body[0] == '/') continue;
    // Without this the slash of a self-closing tag would be taken for the start of another
    // attribute and the tag refused as malformed.
    if (body.back() == '/') body.remove_suffix(1);
    Element element;
    std::size_t i = 0;
    while (i < body.size() && !std::isspace(static_cast<unsigned char>(body[i]))) ++i;
    element.tag = std::string(body.substr(0, i));
    while (true) {
      while (i < body.size() && std::isspace(static_cast<unsigned char>(body[i]))) ++i;
      if (i >= body.size()) break;
      const std::size_t eq = body.find('=', i);
      // The quote must follow the equals sign directly. Spaces before the sign are accepted, as
      // they are trimmed from the key below.
      if (eq == std::string_view::npos || eq + 1 >= body.size() || body[eq + 1] != '"')
        return *error = "a malformed attribute in <" + element.tag + ">", std::nullopt;
      const std::size_t close = body.find('"', eq + 2);
      if (close == std::string_view::npos) return *error = "an unclosed attribute value in <" + element.tag + ">", std::nullopt;
      std::string key(body.substr(i, eq - i));
      while (!key.empty() && std::isspace(static_cast<unsigned char>(key.back()))) key.pop_back();
      // A repeated attribute overwrites the earlier one, so the last value counts.
      element.attributes[key] = std::string(body.substr(eq + 2, close - eq - 2));
      i = close + 1;
    }
    elements.push_back(std::move(element));
  }
  return elements;
}

// Reads exactly count numbers separated by white space. For two integers "480 320" passes, while
// "480" and "480 320 1" are both refused, the latter because something is left over for rest.
template <typename T>
bool Numbers(const std::string& text, T* out, int count) {
  std::istringstream in(text);
  in.imbue(std::locale::classic());
  for (int i = 0; i < count; ++i)
    if (!(in >> out[i])) return false;
  std::string rest;
  return !(in >> rest);
}

std::string FloatText(float v) {
  std::ostringstream out;
  // The classic locale keeps the decimal sign a point on every machine, as Numbers expects: 0.18
  // is written "0.18", never "0,18".
  out.imbue(std::locale::classic());
  out << v;
  return out.str();
}
}  // namespace

// Checked for every name Parse accepts. The allowed characters need no escaping, which matters
// because ToXml writes names as they are and Elements decodes no entities.
bool IsValidTargetName(std::string_view name) {
  if (name.empty() || name.size() > 64) return false;
  for (char c : name)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-') return false;
  return true;
}

// The pointer leads into targets and is valid only until that vector changes or the dataset goes
// away.
const ImageTarget* ImageTargetDataset::Find(std::string_view targetName) const {
  for (const ImageTarget& target : targets)
    if (target.name == targetName) return &target;
  return nullptr;
}

std::string ImageTargetDataset::ToXml() const {
  std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ImageTargetDataset version=\"1\">\n";
  for (const ImageTarget& t : targets) {
    xml += "  <ImageTarget name=\"" + t.name + "\" size=\"" + FloatText(t.widthMetres) + " " +
           FloatText(t.heightMetres) + "\" pixels=\"" + std::to_string(t.pixelWidth) + " " +
           std::to_string(t.pixelHeight) + "\" keypoints=\"" + std::to_string(t.keypoints.size()) + "\"/>\n";
  }
  xml += "</ImageTargetDataset>\n";
  return xml;
}

// Descriptors and thumbnail are written without a length of their own. Parse derives it from the
// keypoint count and the two sides, so a target must hold 32 descriptor bytes per keypoint and
// width x height thumbnail bytes to be readable again.
std::vector<std::uint8_t> ImageTargetDataset::ToData() const {
  std::vector<std::uint8_t> out(kMagic, kMagic + 8);
  PutU32(out, static_cast<std::uint32_t>(targets.size()));
  for (const ImageTarget& t : targets) {
    PutU32(out, static_cast<std::uint32_t>(t.keypoints.size()));
    for (const Keypoint& k : t.keypoints) {
      for (float f : {k.x, k.y, k.size, k.angle, k.response}) PutF32(out, f);
      PutU32(out, static_cast<std::uint32_t>(k.octave));
    }
    out.insert(out.end(), t.descriptors.begin(), t.descriptors.end());
    PutU16(out, static_cast<std::uint16_t>(t.thumbnailWidth));
    PutU16(out, static_cast<std::uint16_t>(t.thumbnailHeight));
    out.insert(out.end(), t.thumbnail.begin(), t.thumbnail.end());
  }
  return out;
}

std::optional<ImageTargetDataset> ImageTargetDataset::Parse(std::string_view name, std::string_view xml,
                                                            const std::vector<std::uint8_t>& data, std::string* error) {
  std::string ignored;
  // Gives the refusals below a place to write to, so they need not test for a null pointer.
  if (!error) error = &ignored;
  const auto elements = Elements(xml, error);
  if (!elements) return std::nullopt;
  // The empty test comes first because the second half reads element 0.
  if (elements->empty() || (*elements)[0].tag != "ImageTargetDataset")
    return *error = "the list does not start with <ImageTargetDataset>", std::nullopt;
  const auto version = (*elements)[0].attributes.find("version");
  if (version == (*elements)[0].attributes.end() || version->second != "1")
    return *error = "the list is not of version 1", std::nullopt;

  ImageTargetDataset dataset;
  dataset.name = std::string(name);
  // The counts the list promises, at the same index as dataset.targets, kept until the data file
  // can be compared with them.
  std::vector<int> keypointCounts;
  for (std::size_t e = 1; e < elements->size(); ++e) {
    const Element& element = (*elements)[e];
    if (element.tag != "ImageTarget") return *error = "an unknown element <" + element.tag + ">", std::nullopt;
    auto attribute = [&](const char* key) -> const std::string* {
      auto it = element.attributes.find(key);
      return it == element.attributes.end() ? nullptr : &it->second;
    };
    ImageTarget target;
    const std::string* targetName = attribute("name");
    if (!targetName || !IsValidTargetName(*targetName))
      return *error = "target " + std::to_string(e) + " has no valid name", std::nullopt;
    target.name = *targetName;
    float size[2];
    int pixels[2];
    int keypoints = 0;
    const std::string* sizeText = attribute("size");
    const std::string* pixelsText = attribute("pixels");
    const std::string* keypointsText = attribute("keypoints");
    if (!sizeText || !Numbers(*sizeText, size, 2) || !(size[0] > 0) || !(size[1] > 0))
      return *error = "target " + target.name + " has no valid size", std::nullopt;
    if (!pixelsText || !Numbers(*pixelsText, pixels, 2) || pixels[0] <= 0 || pixels[1] <= 0)
      return *error = "target " + target.name + " has no valid picture size", std::nullopt;
    if (!keypointsText || !Numbers(*keypointsText, &keypoints, 1) || keypoints < 0 || keypoints > kMaxKeypoints)
      return *error = "target " + target.name + " has no valid keypoint count", std::nullopt;
    // Find returns the first match, so a second target of the same name could never be reached
    // through it.
    if (dataset.Find(target.name)) return *error = "target " + target.name + " is listed twice", std::nullopt;
    target.widthMetres = size[0];
    target.heightMetres = size[1];
    target.pixelWidth = pixels[0];
    target.pixelHeight = pixels[1];
    keypointCounts.push_back(keypoints);
    dataset.targets.push_back(std::move(target));
  }

  Reader in(data);
  // Twelve bytes are the eight of the mark and the four of the target count read next, so one
  // check covers both reads.
  if (!in.Has(12) || std::memcmp(in.Bytes(8), kMagic, 8) != 0) return *error = "the data file is not a dataset", std::nullopt;
  if (in.U32() != dataset.targets.size()) return *error = "the data file holds another number of targets", std::nullopt;
  for (std::size_t t = 0; t < dataset.targets.size(); ++t) {
    ImageTarget& target = dataset.targets[t];
    if (!in.Has(4) || in.U32() != static_cast<std::uint32_t>(keypointCounts[t]))
      return *error = "the data file's keypoints of " + target.name + " differ from the list", std::nullopt;
    const std::size_t count = static_cast<std::size_t>(keypointCounts[t]);
    // The extra 4 are the two thumbnail sides. For 500 keypoints this asks for 500 x 56 + 4 =
    // 28004 bytes, which covers all reads up to the thumbnail's pixels and comes before the
    // resize, so a short file causes no large allocation.
    if (!in.Has(count * (kKeypointBytes + kDescriptorBytes) + 4))
      return *error = "the data file ends inside " + target.name, std::nullopt;
    target.keypoints.resize(count);
    for (Keypoint& k : target.keypoints) {
      k.x = in.F32();
      k.y = in.F32();
      k.size = in.F32();
      k.angle = in.F32();
      k.response = in.F32();
      k.octave = static_cast<std::int32_t>(in.U32());
    }
    const std::uint8_t* descriptors = in.Bytes(count * kDescriptorBytes);
    target.descriptors.assign(descriptors, descriptors + count * kDescriptorBytes);
    target.thumbnailWidth = in.U16();
    target.thumbnailHeight = in.U16();
    // Keeps the product below at 1024 x 1024 = 1048576 bytes or less. A side of 0 is accepted and
    // gives an empty thumbnail.
    if (target.thumbnailWidth > kMaxThumbnailSide || target.thumbnailHeight > kMaxThumbnailSide)
      return *error = "the thumbnail of " + target.name + " is too large", std::nullopt;
    const std::size_t thumb = static_cast<std::size_t>(target.thumbnailWidth) * target.thumbnailHeight;
    if (!in.Has(thumb)) return *error = "the data file ends inside the thumbnail of " + target.name, std::nullopt;
    const std::uint8_t* pixels = in.Bytes(thumb);
    target.thumbnail.assign(pixels, pixels + thumb);
  }
  // Leftover bytes mean that the file was not made for this list, so the pair is refused although
  // every target could be read.
  if (!in.AtEnd()) return *error = "the data file has bytes after its last target", std::nullopt;
  return dataset;
}

std::optional<ImageTargetDataset> ImageTargetDataset::Load(const std::filesystem::path& folder, std::string_view name) {
  const std::filesystem::path xmlPath = folder / (std::string(name) + ".xml");
  const std::filesystem::path dataPath = folder / (std::string(name) + ".dat");
  const auto xml = Files::ReadAllText(xmlPath);
  const auto data = Files::ReadAllBytes(dataPath);
  if (!xml || !data) {
    Log::Error("Dataset {}: cannot read {} and {}", name, xmlPath.string(), dataPath.string());
    return std::nullopt;
  }
  std::string error;
  auto dataset = Parse(name, *xml, *data, &error);
  if (!dataset) Log::Error("Dataset {} in {} refused: {}", name, folder.string(), error);
  return dataset;
}

// Creates the folder first, then writes the list and, if that succeeded, the data file. True means
// that both were written.
bool ImageTargetDataset::Save(const std::filesystem::path& folder) const {
  if (!Files::CreateDirectory(folder)) return false;
  const std::vector<std::uint8_t> data = ToData();
  return Files::WriteAllText(folder / (name + ".xml"), ToXml()) && Files::WriteAllBytes(folder / (name + ".dat"), data);
}

}  // namespace engine::ar
