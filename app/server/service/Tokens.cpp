/*
 * Turns bytes into lower-case hex text, either fresh random bytes or the digest of a given text.
 * Both paths end in Hex, and both throw std::runtime_error when OpenSSL reports a failure, so no
 * partial result is returned.
 */
#include "app/server/service/Tokens.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <stdexcept>
#include <vector>

namespace server {
namespace {

std::string Hex(const unsigned char* data, std::size_t size) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text;
  text.reserve(size * 2);
  for (std::size_t i = 0; i < size; ++i) {
    // High half first: the byte 0x3a gives '3' and then 'a'.
    text.push_back(kDigits[data[i] >> 4]);
    text.push_back(kDigits[data[i] & 15]);
  }
  return text;
}

std::string Digest(const EVP_MD* kind, std::string_view text) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  if (EVP_Digest(text.data(), text.size(), digest, &size, kind, nullptr) != 1) throw std::runtime_error("digest failed");
  return Hex(digest, size);
}

}  // namespace

std::string RandomHex(int bytes) {
  // `bytes` must not be negative; 16 gives 32 characters.
  std::vector<unsigned char> data(static_cast<std::size_t>(bytes));
  if (RAND_bytes(data.data(), bytes) != 1) throw std::runtime_error("no random bytes from the system");
  return Hex(data.data(), data.size());
}

std::string Sha1Hex(std::string_view text) { return Digest(EVP_sha1(), text); }

}  // namespace server
