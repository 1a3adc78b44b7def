/*
 * Turns dotted IPv4 text into 32-bit numbers and answers two questions by comparing them with
 * inclusive ranges: which country an address belongs to, and which address a forwarded request
 * came from. Configuration text goes through ParseRange or ParseIPv4 into a list of ranges, and
 * lookups scan that list from its start. Neither list has a lock here, so fill both before threads
 * share them.
 */
#include "app/server/service/GeoTable.h"

#include "engine/storage/JsonNesting.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <fstream>
#include <sstream>

namespace server {

std::optional<std::uint32_t> ParseIPv4(std::string_view text) {
  std::uint32_t address = 0;
  for (int part = 0; part < 4; ++part) {
    unsigned value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end == text.data() || value > 255 || end - text.data() > 3) return std::nullopt;
    address = (address << 8) | value;
    text.remove_prefix(static_cast<std::size_t>(end - text.data()));
    if (part < 3) {
      if (text.empty() || text.front() != '.') return std::nullopt;
      text.remove_prefix(1);
    }
  }
  if (!text.empty()) return std::nullopt;
  return address;
}

std::optional<AddressRange> ParseRange(std::string_view text) {
  const std::size_t slash = text.find('/');
  // Without a slash, substr(0, npos) is the whole text and bits stays 32, a range of one address.
  std::optional<std::uint32_t> base = ParseIPv4(text.substr(0, slash));
  if (!base) return std::nullopt;
  int bits = 32;
  if (slash != std::string_view::npos) {
    std::string_view length = text.substr(slash + 1);
    auto [end, error] = std::from_chars(length.data(), length.data() + length.size(), bits);
    if (error != std::errc() || end != length.data() + length.size() || bits < 0 || bits > 32) return std::nullopt;
  }
  const std::uint32_t mask = bits == 0 ? 0 : ~std::uint32_t{0} << (32 - bits);
  return AddressRange{*base & mask, (*base & mask) | ~mask, {}};
}

bool GeoTable::LoadFile(const std::filesystem::path& file, std::string* error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    *error = file.string() + ": cannot be read";
    return false;
  }
  std::stringstream text;
  text << in.rdbuf();
  if (!LoadText(text.str(), error)) {
    *error = file.string() + ": " + *error;
    return false;
  }
  return true;
}

bool GeoTable::LoadText(std::string_view json, std::string* error) {
  nlohmann::json document = engine::ParseNestingLimitedJson(json);
  if (document.is_discarded() || !document.is_object() || !document.contains("ranges") || !document["ranges"].is_array()) {
    *error = "expected an object with a \"ranges\" array";
    return false;
  }
  // Collected apart from ranges_, so a bad entry leaves the previous table as it was.
  std::vector<AddressRange> ranges;
  for (std::size_t i = 0; i < document["ranges"].size(); ++i) {
    const nlohmann::json& entry = document["ranges"][i];
    // A missing key or a value that is not a string reads as "", which neither parser accepts.
    auto text = [&](const char* key) -> std::string {
      return entry.is_object() && entry.contains(key) && entry[key].is_string() ? entry[key].get<std::string>() : "";
    };
    std::optional<AddressRange> range;
    if (!text("range").empty()) {
      range = ParseRange(text("range"));
    } else {
      std::optional<std::uint32_t> first = ParseIPv4(text("from"));
      std::optional<std::uint32_t> last = ParseIPv4(text("to"));
      if (first && last && *first <= *last) range = AddressRange{*first, *last, {}};
    }
    const std::string country = text("country");
    if (!range || country.size() != 2) {
      *error = "ranges[" + std::to_string(i) + "]: needs \"range\" (or \"from\" and \"to\") and a two-letter \"country\"";
      return false;
    }
    range->country = country;
    ranges.push_back(*range);
  }
  // Replaces the table, including ranges put in earlier with Add.
  ranges_ = std::move(ranges);
  return true;
}

std::optional<std::string> GeoTable::CountryOf(std::string_view address) const {
  std::optional<std::uint32_t> value = ParseIPv4(address);
  if (!value) return std::nullopt;
  // Where ranges overlap the earlier one wins, so a narrow range must be listed before a wider one
  // around it.
  for (const AddressRange& range : ranges_) {
    if (*value >= range.first && *value <= range.last) return range.country;
  }
  return std::nullopt;
}

bool TrustedProxies::Add(std::string_view range) {
  std::optional<AddressRange> parsed = ParseRange(range);
  if (!parsed) return false;
  ranges_.push_back(*parsed);
  return true;
}

bool TrustedProxies::IsTrusted(std::string_view address) const {
  std::optional<std::uint32_t> value = ParseIPv4(address);
  if (!value) return false;
  for (const AddressRange& range : ranges_) {
    if (*value >= range.first && *value <= range.last) return true;
  }
  return false;
}

std::string TrustedProxies::ClientAddress(std::string_view peer, std::string_view forwardedFor) const {
  if (!IsTrusted(peer) || forwardedFor.empty()) return std::string(peer);
  // Walk from the nearest hop back: each trusted proxy vouches for the hop before it.
  std::string_view rest = forwardedFor;
  std::string address(peer);
  while (!rest.empty()) {
    const std::size_t comma = rest.rfind(',');
    std::string_view hop = comma == std::string_view::npos ? rest : rest.substr(comma + 1);
    rest = comma == std::string_view::npos ? std::string_view() : rest.substr(0, comma);
    while (!hop.empty() && hop.front() == ' ') hop.remove_prefix(1);
    while (!hop.empty() && hop.back() == ' ') hop.remove_suffix(1);
    // An empty hop ends the walk with the last address accepted.
    if (hop.empty()) break;
    address = std::string(hop);
    if (!IsTrusted(address)) break;
  }
  return address;
}

}  // namespace server
