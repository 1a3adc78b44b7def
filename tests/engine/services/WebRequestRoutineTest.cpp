#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/log/Log.h"
#include "engine/services/WebRequest.h"
#include "tests/engine/services/LoopbackServer.h"

#include <gtest/gtest.h>

#include <thread>

namespace engine {
namespace {

class CountryLookup : public Component {
 public:
  std::string answer;
  int framesWaited = 0;
  bool done = false;
};

// The way the game waits for a request: inside a routine, resumed by the frame loop.
Routine LookForCountry(CountryLookup* lookup, std::string url) {
  auto request = WebRequest::Get(std::move(url));
  request->Send();
  // Named, not a temporary: g++ 12 destroys a capturing lambda written inside a co_await expression
  // twice, which here would release the request early.
  std::function<bool()> isDone = [request, lookup] {
    ++lookup->framesWaited;
    return request->IsDone();
  };
  co_await WaitUntil(isDone);
  lookup->answer = request->Succeeded() ? request->Text() : "Error : " + request->Error();
  lookup->done = true;
}

TEST(WebRequestRoutine, RoutineResumesOnTheFrameAfterTheAnswer) {
  Log::SetConsole(false);
  testing_support::LoopbackServer server;
  server.Routes().Get("/json", [](const httplib::Request&, httplib::Response& response) {
    response.set_content(R"({"countryCode":"SG","query":"203.0.113.9","status":"success"})", "application/json");
  });
  server.Start();

  Engine engine;
  CountryLookup* lookup = Object::Create("GeoCountry")->AddComponent<CountryLookup>();
  lookup->StartRoutine(LookForCountry(lookup, server.Url("/json")));
  for (int frame = 0; frame < 20000 && !lookup->done; ++frame) {
    engine.loop().Tick();
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  ASSERT_TRUE(lookup->done);
  EXPECT_EQ(lookup->answer, R"({"countryCode":"SG","query":"203.0.113.9","status":"success"})");
  EXPECT_GE(lookup->framesWaited, 1);
}

}  // namespace
}  // namespace engine
