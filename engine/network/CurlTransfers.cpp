/*
 * Runs blocking HTTP transfers on the calling thread, with a fresh curl handle for each call. Get
 * follows redirects, can be aborted from outside and collects into a Download through the
 * callbacks; Exchange sends a method, headers and body and collects straight into its answer.
 * Failures come back as error text in the result, and both cap how much body they hold in memory.
 */
#include "engine/network/CurlTransfers.h"

#include <curl/curl.h>
#include <fmt/format.h>

#include <atomic>
#include <string>
#include <vector>

namespace engine::network {

namespace {
constexpr std::size_t kMaxAnswerBytes = 1u << 20;

// Returning fewer bytes than were offered makes libcurl stop with a write error, so Exchange
// reports an oversized answer as a failed transfer.
std::size_t OnAnswerBody(char* data, std::size_t size, std::size_t count, void* target) {
  auto* body = static_cast<std::string*>(target);
  if (body->size() + size * count > kMaxAnswerBytes) return 0;  // cut off: a game server answers small
  body->append(data, size * count);
  return size * count;
}

// State shared by Get's three callbacks; it lives on Get's stack, which is enough because they run
// only inside curl_easy_perform.
struct Download {
  std::vector<std::uint8_t> body;
  std::string statusLine;
  bool tooLarge = false;
  const std::atomic<bool>* aborting = nullptr;
};

size_t OnBody(char* data, size_t size, size_t count, void* user) {
  auto* download = static_cast<Download*>(user);
  const size_t bytes = size * count;
  if (download->body.size() + bytes > WebRequest::kMaxBodyBytes) {
    // The flag lets Get tell this cut-off from other write errors.
    download->tooLarge = true;
    return 0;
  }
  download->body.insert(download->body.end(), data, data + bytes);
  return bytes;
}

// libcurl passes one header line per call, without a terminating null, hence the view with an
// explicit length.
size_t OnHeader(char* data, size_t size, size_t count, void* user) {
  auto* download = static_cast<Download*>(user);
  std::string_view line(data, size * count);
  // Every response of a redirect chain starts with its status line; the last one is the answer.
  if (line.starts_with("HTTP/")) {
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
    download->statusLine = line;
  }
  return size * count;
}

// A nonzero return makes libcurl abandon the transfer, so setting the flag from another thread
// ends Get early with an error.
int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<Download*>(user)->aborting->load() ? 1 : 0;
}

}  // namespace

WebRequest::Result Get(const std::string& url, double timeoutSeconds, const std::atomic<bool>& aborting) {
  WebRequest::Result result;
  CURL* curl = curl_easy_init();
  if (curl == nullptr) {
    result.error = "Cannot start a transfer";
    return result;
  }
  Download download;
  download.aborting = &aborting;
  char errorText[CURL_ERROR_SIZE] = {};
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https,file");
  // A server must not be able to redirect a request to a local file.
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 10L);
  // Keeps libcurl from using signals for timeouts, which matters in a program with several
  // threads.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(timeoutSeconds * 1000.0));
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, OnBody);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &download);
  curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, OnHeader);
  curl_easy_setopt(curl, CURLOPT_HEADERDATA, &download);
  // The progress callback runs only when progress is switched on, and aborting depends on it.
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, OnProgress);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &download);
  curl_easy_setopt(curl, CURLOPT_USERAGENT, "corsavia/" CORSAVIA_VERSION);

  CURLcode code = curl_easy_perform(curl);
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &result.responseCode);
  // Tested first, because the cut-off also makes code an error and would otherwise yield a vaguer
  // message.
  if (download.tooLarge) {
    result.error = fmt::format("The answer is larger than {} bytes", WebRequest::kMaxBodyBytes);
  } else if (code != CURLE_OK) {
    result.error = errorText[0] != '\0' ? errorText : curl_easy_strerror(code);
  } else if (result.responseCode >= 400) {
    result.error = download.statusLine.empty() ? fmt::format("HTTP {}", result.responseCode) : download.statusLine;
  }
  // The body is handed over on errors too, so it may hold a server's error page or a partial
  // download.
  result.body = std::move(download.body);
  curl_easy_cleanup(curl);
  return result;
}


// Unlike Get, this does not follow redirects: a 3xx status goes back to the caller. An HTTP error
// status is not an error here either; error is set only when the transfer itself fails.
HttpAnswer Exchange(const HttpExchange& exchange) {
  HttpAnswer answer;
  CURL* curl = curl_easy_init();
  if (curl == nullptr) {
    answer.error = "cannot start a transfer";
    return answer;
  }
  char errorText[CURL_ERROR_SIZE] = {};
  curl_slist* headers = nullptr;
  for (const auto& [name, value] : exchange.headers) headers = curl_slist_append(headers, (name + ": " + value).c_str());
  if (!exchange.body.empty()) headers = curl_slist_append(headers, "Content-Type: application/json");
  curl_easy_setopt(curl, CURLOPT_URL, exchange.url.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, exchange.method.c_str());
  if (exchange.method != "GET" && exchange.method != "DELETE") {
    // libcurl keeps only the pointer, so exchange.body has to stay unchanged until the transfer
    // ends. The explicit size allows null bytes in it.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, exchange.body.c_str());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(exchange.body.size()));
  }
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_TCP_NODELAY, 1L);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(exchange.timeoutSeconds * 1000.0));
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, OnAnswerBody);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &answer.body);
  const CURLcode code = curl_easy_perform(curl);
  if (code == CURLE_OK) {
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &answer.status);
  } else {
    answer.error = errorText[0] != '\0' ? errorText : curl_easy_strerror(code);
    // Drops whatever arrived before the failure, so a partial body is not taken for an answer.
    answer.body.clear();
  }
  // The handle refers to this list during the transfer, so it is freed only afterwards.
  curl_slist_free_all(headers);
  curl_easy_cleanup(curl);
  return answer;
}

}  // namespace engine::network
