#pragma once
// The country of a caller's address, from a configured table of address ranges (IPv4), and which
// peers may tell the server the caller's address: a forwarded address is believed only when the
// connection comes from a configured proxy.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace server {

struct AddressRange {
  std::uint32_t first = 0;
  std::uint32_t last = 0;
  std::string country;
};

// "a.b.c.d" as a number; nothing for anything else (IPv6 included).
std::optional<std::uint32_t> ParseIPv4(std::string_view text);
// "a.b.c.d/n" or a single address; nothing when malformed.
std::optional<AddressRange> ParseRange(std::string_view text);

class GeoTable {
 public:
  // A JSON file: {"ranges": [{"range": "203.0.113.0/24", "country": "MY"}, {"from": "…", "to": "…",
  // "country": "ID"}]}. False with *error naming the entry that is wrong.
  bool LoadFile(const std::filesystem::path& file, std::string* error);
  bool LoadText(std::string_view json, std::string* error);
  void Add(AddressRange range) { ranges_.push_back(std::move(range)); }

  // The country of the first range holding the address, or nothing.
  std::optional<std::string> CountryOf(std::string_view address) const;

 private:
  std::vector<AddressRange> ranges_;
};

class TrustedProxies {
 public:
  bool Add(std::string_view range);  // false when malformed
  // The address the request is about: the last hop of X-Forwarded-For that is not itself a trusted
  // proxy, when the peer is one; the peer's own address otherwise.
  std::string ClientAddress(std::string_view peer, std::string_view forwardedFor) const;
  bool IsTrusted(std::string_view address) const;

 private:
  std::vector<AddressRange> ranges_;
};

}  // namespace server
