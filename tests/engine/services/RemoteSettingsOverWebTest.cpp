/*
 * Runs remote settings against a real HTTP server on the loopback address, with FetchText as the
 * fetcher. A good answer fills the values; an HTML answer and a 404 after it must leave them as
 * they were. Results arrive only while the main thread's queue is pumped, so each refresh is
 * followed by a wait for its visible effect: the update counter on success, the number of log
 * lines on failure.
 */
#include "engine/storage/RemoteSettings.h"

#include "engine/core/MainThreadQueue.h"
#include "engine/log/Log.h"
#include "engine/services/WebRequest.h"
#include "tests/engine/services/LoopbackServer.h"
#include "tests/engine/services/MainThreadPump.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

using testing_support::LoopbackServer;
using testing_support::PumpMainThreadUntil;

TEST(RemoteSettingsOverWeb, ValuesComeFromALoopbackAddressAndFailuresKeepThem) {
  Log::SetConsole(false);
  MainThreadQueue::Clear();
  LoopbackServer server;
  // The route's handler holds this string by reference, so assigning it later changes what the
  // same address serves. It is assigned only while no request is under way.
  std::string answer = R"({"ALDA_Unlock_MY": "12/25/2026 10:00:00 AM", "GOLA_Unlock_ID": "6/15/2019 10:00:00 AM"})";
  server.Routes().Get("/remote_settings.json", [&](const httplib::Request&, httplib::Response& response) {
    response.set_content(answer, "application/json");
  });
  server.Start();

  RemoteSettings settings(server.Url("/remote_settings.json"), FetchText);
  int updates = 0;
  settings.updated.Add([&] { ++updates; });
  settings.Refresh();
  ASSERT_TRUE(PumpMainThreadUntil([&] { return updates == 1; }));
  EXPECT_EQ(settings.GetKeys(), (std::vector<std::string>{"ALDA_Unlock_MY", "GOLA_Unlock_ID"}));
  EXPECT_EQ(settings.GetString("GOLA_Unlock_ID"), "6/15/2019 10:00:00 AM");

  // An answer that is not an object, then a missing page: both logged, the values stay.
  LogCapture log;
  answer = "<html>maintenance</html>";
  settings.Refresh();
  ASSERT_TRUE(PumpMainThreadUntil([&] { return log.Lines().size() == 1; }));
  EXPECT_TRUE(log.Contains("Remote settings not updated: " + server.Url("/remote_settings.json") +
                           " is not a JSON object"));
  settings.SetSource(server.Url("/gone.json"));
  settings.Refresh();
  // The capture still holds the line about the HTML answer, so the 404 brings the count to 2, not
  // 1.
  ASSERT_TRUE(PumpMainThreadUntil([&] { return log.Lines().size() == 2; }));
  EXPECT_TRUE(log.Contains("Remote settings not updated: " + server.Url("/gone.json") + ": HTTP/1.1 404 Not Found"));
  EXPECT_EQ(updates, 1);
  EXPECT_EQ(settings.GetString("ALDA_Unlock_MY"), "12/25/2026 10:00:00 AM");
}

}  // namespace
}  // namespace engine
