/*
 * Passes a blocking exchange to the network module, or answers with status 0 and an error without
 * one.
 */
#include "engine/services/HttpClient.h"

#include "engine/services/NetworkModule.h"

namespace engine {

HttpAnswer SendHttp(const HttpExchange& exchange) {
  if (const NetworkModule* network = NetworkModule::Load()) return network->Exchange(exchange);
  HttpAnswer answer;
  answer.error = "the network module is missing";
  return answer;
}

}  // namespace engine
