#include "engine/services/WebRequest.h"

#include "engine/core/MainThreadQueue.h"
#include "engine/log/Log.h"

#include <curl/curl.h>

#include <atomic>
#include <list>
#include <mutex>
#include <thread>

namespace engine {
namespace {

// Owns the worker threads, so none is left running when the program ends: at exit transfers are
// aborted and their threads joined.
class Transfers {
 public:
  static Transfers& Instance() {
    static Transfers transfers;
    return transfers;
  }

  void Start(std::function<void(const std::atomic<bool>& aborting)> work) {
    std::lock_guard lock(mutex_);
    JoinFinished();
    Worker& worker = workers_.emplace_back();
    worker.thread = std::thread([this, &worker, work = std::move(work)] {
      work(aborting_);
      worker.finished = true;
    });
  }

 private:
  struct Worker {
    std::thread thread;
    std::atomic<bool> finished{false};
  };

  Transfers() {
    // The queue is made first so that it outlives this object: late completions still have a place.
    MainThreadQueue::PendingCount();
    curl_global_init(CURL_GLOBAL_DEFAULT);
  }
  ~Transfers() {
    aborting_ = true;
    std::lock_guard lock(mutex_);
    for (Worker& worker : workers_) worker.thread.join();
    curl_global_cleanup();
  }

  void JoinFinished() {
    for (auto it = workers_.begin(); it != workers_.end();) {
      if (it->finished) {
        it->thread.join();
        it = workers_.erase(it);
      } else {
        ++it;
      }
    }
  }

  std::mutex mutex_;
  std::list<Worker> workers_;
  std::atomic<bool> aborting_{false};
};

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
    download->tooLarge = true;
    return 0;
  }
  download->body.insert(download->body.end(), data, data + bytes);
  return bytes;
}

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

int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<Download*>(user)->aborting->load() ? 1 : 0;
}

WebRequest::Result Fetch(const std::string& url, double timeoutSeconds, const std::atomic<bool>& aborting) {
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
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(timeoutSeconds * 1000.0));
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, OnBody);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &download);
  curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, OnHeader);
  curl_easy_setopt(curl, CURLOPT_HEADERDATA, &download);
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, OnProgress);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &download);
  curl_easy_setopt(curl, CURLOPT_USERAGENT, "corsavia/" CORSAVIA_VERSION);

  CURLcode code = curl_easy_perform(curl);
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &result.responseCode);
  if (download.tooLarge) {
    result.error = fmt::format("The answer is larger than {} bytes", WebRequest::kMaxBodyBytes);
  } else if (code != CURLE_OK) {
    result.error = errorText[0] != '\0' ? errorText : curl_easy_strerror(code);
  } else if (result.responseCode >= 400) {
    result.error = download.statusLine.empty() ? fmt::format("HTTP {}", result.responseCode) : download.statusLine;
  }
  result.body = std::move(download.body);
  curl_easy_cleanup(curl);
  return result;
}

}  // namespace

std::shared_ptr<WebRequest> WebRequest::Get(std::string url) {
  return std::shared_ptr<WebRequest>(new WebRequest(std::move(url)));
}

void WebRequest::Send(Completion completed) {
  if (sent_) {
    Log::Error("Web request to {} was already sent", url_);
    return;
  }
  sent_ = true;
  std::shared_ptr<WebRequest> self = shared_from_this();
  Transfers::Instance().Start([self, url = url_, timeout = timeoutSeconds_,
                               completed = std::move(completed)](const std::atomic<bool>& aborting) mutable {
    Result result = Fetch(url, timeout, aborting);
    MainThreadQueue::Post([self = std::move(self), result = std::move(result),
                           completed = std::move(completed)]() mutable {
      self->Complete(std::move(result), completed);
    });
  });
}

void WebRequest::Complete(Result result, const Completion& completed) {
  responseCode_ = result.responseCode;
  error_ = std::move(result.error);
  body_ = std::move(result.body);
  done_ = true;
  if (completed) completed(*this);
}

void FetchText(const std::string& url,
               std::function<void(bool success, const std::string& text, const std::string& error)> completed) {
  WebRequest::Get(url)->Send([completed = std::move(completed)](const WebRequest& request) {
    if (completed) completed(request.Succeeded(), request.Text(), request.Error());
  });
}

}  // namespace engine
