// The network module's entry (engine/services/NetworkModule.h): the first http(s) exchange of a run
// opens corsavia-network.so and asks it for the transfers defined in CurlTransfers.cpp.
#include "engine/network/CurlTransfers.h"
#include "engine/services/NetworkModule.h"

#include <curl/curl.h>

namespace engine::network {
namespace {
class CurlNetwork final : public NetworkModule {
 public:
  // libcurl's set-up, once, before any transfer; the module stays loaded until the program ends.
  CurlNetwork() { curl_global_init(CURL_GLOBAL_DEFAULT); }
  WebRequest::Result Get(const std::string& url, double timeoutSeconds, const std::atomic<bool>& aborting) const override {
    return network::Get(url, timeoutSeconds, aborting);
  }
  HttpAnswer Exchange(const HttpExchange& exchange) const override { return network::Exchange(exchange); }
};
}  // namespace
}  // namespace engine::network

extern "C" __attribute__((visibility("default"))) const engine::NetworkModule* CorsaviaNetworkModule(int interfaceVersion) {
  static const engine::network::CurlNetwork network;
  return interfaceVersion == engine::NetworkModule::kInterfaceVersion ? &network : nullptr;
}
