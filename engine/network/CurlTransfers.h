#pragma once
// The module's transfers over libcurl (NetworkModule.h): a GET for WebRequest, an exchange for SendHttp.
#include "engine/services/HttpClient.h"
#include "engine/services/WebRequest.h"

#include <atomic>
#include <string>

namespace engine::network {

WebRequest::Result Get(const std::string& url, double timeoutSeconds, const std::atomic<bool>& aborting);
HttpAnswer Exchange(const HttpExchange& exchange);

}  // namespace engine::network
