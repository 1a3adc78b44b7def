#pragma once
// The transfers over the network (libcurl) are a module of their own, built from engine/network and
// opened by the first http(s) exchange, on its worker thread: libcurl and the ~30 libraries it brings
// (TLS, Kerberos, LDAP, ...) would otherwise be linked at every start, though most starts send nothing
// over the network (file addresses are read by WebRequest itself). See ProgramModule.h.
#include "engine/services/HttpClient.h"
#include "engine/services/WebRequest.h"

#include <atomic>
#include <string>

namespace engine {

class NetworkModule {
 public:
  static constexpr const char* kFileName = "corsavia-network.so";
  // The module's one exported function: `const NetworkModule* CorsaviaNetworkModule(int interfaceVersion)`,
  // null when the module was built for another revision of this interface.
  static constexpr const char* kEntry = "CorsaviaNetworkModule";
  static constexpr int kInterfaceVersion = 1;

  virtual ~NetworkModule() = default;
  // A GET of an http(s) address as WebRequest describes it; stops early when `aborting` turns true.
  virtual WebRequest::Result Get(const std::string& url, double timeoutSeconds, const std::atomic<bool>& aborting) const = 0;
  // One exchange as SendHttp describes it.
  virtual HttpAnswer Exchange(const HttpExchange& exchange) const = 0;

  // Opens the module on the first call (from any thread) and keeps it for the rest of the run;
  // nullptr, with the reason logged, when it cannot be opened.
  static const NetworkModule* Load();
};

}  // namespace engine
