#pragma once
// One blocking HTTP exchange over libcurl, for service backends that run on a worker thread of their
// own (the game server's leaderboards). Game code uses WebRequest, which never blocks the main thread.
#include <string>
#include <utility>
#include <vector>

namespace engine {

struct HttpExchange {
  std::string method = "GET";  // GET, POST, PUT or DELETE
  std::string url;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
  double timeoutSeconds = 10.0;
};

struct HttpAnswer {
  long status = 0;     // 0 when no answer came
  std::string body;
  std::string error;   // the transfer's failure; empty when an answer came, whatever its status
};

HttpAnswer SendHttp(const HttpExchange& exchange);

}  // namespace engine
