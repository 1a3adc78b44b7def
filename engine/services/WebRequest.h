#pragma once
// A GET of an http, https or file address. The transfer runs on a worker thread; its completion is
// seen on the main thread only: the result and IsDone() change, and the completion callback runs,
// inside MainThreadQueue::Drain() of a later frame. A routine waits for it with
//   std::function<bool()> done = [request] { return request->IsDone(); };
//   co_await WaitUntil(done);
// (the condition named first: g++ 12 destroys a capturing lambda written inside co_await twice).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class WebRequest : public std::enable_shared_from_this<WebRequest> {
 public:
  using Completion = std::function<void(const WebRequest&)>;

  static std::shared_ptr<WebRequest> Get(std::string url);

  // The whole transfer, connection included, must end within this time; 0 waits without limit.
  void SetTimeout(double seconds) { timeoutSeconds_ = seconds; }
  double Timeout() const { return timeoutSeconds_; }

  // Aborts every transfer under way and waits for its thread; each completion, with the abort's error,
  // waits on the main thread's queue as usual. A program calls it before it returns from main: a transfer still loading the network library while the
  // exit handlers tear the libraries' state down would crash.
  static void StopAll();

  // Starts the transfer once; a second call is logged and ignored. The request stays alive until its
  // completion has run, even when the caller lets go of it.
  void Send(Completion completed = {});

  const std::string& Url() const { return url_; }
  bool IsDone() const { return done_; }
  // Done without an error: the body arrived and, for http(s), the status is below 400.
  bool Succeeded() const { return done_ && error_.empty(); }
  // The HTTP status; 0 for file addresses and when no answer came.
  long ResponseCode() const { return responseCode_; }
  // Empty on success; the transfer's failure ("Failed to connect ...", "Operation timed out ...") or the
  // HTTP status line ("HTTP/1.1 404 Not Found").
  const std::string& Error() const { return error_; }
  const std::vector<std::uint8_t>& Bytes() const { return body_; }
  std::string Text() const { return std::string(body_.begin(), body_.end()); }

  // Bodies above this size are cut off with an error rather than filling the memory.
  static constexpr std::size_t kMaxBodyBytes = 64u << 20;

  struct Result {
    long responseCode = 0;
    std::string error;
    std::vector<std::uint8_t> body;
  };

 private:
  explicit WebRequest(std::string url) : url_(std::move(url)) {}
  void Complete(Result result, const Completion& completed);

  std::string url_;
  double timeoutSeconds_ = 30.0;
  bool sent_ = false;
  bool done_ = false;
  long responseCode_ = 0;
  std::string error_;
  std::vector<std::uint8_t> body_;
};

// Fetches an address's text for services that take a fetcher (the remote settings): the completion
// gets (success, body text, error text) on the main thread.
void FetchText(const std::string& url,
               std::function<void(bool success, const std::string& text, const std::string& error)> completed);

}  // namespace engine
