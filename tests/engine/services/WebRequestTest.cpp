/*
 * Exercises web requests against a loopback server whose routes each stand for one kind of answer:
 * a body, an error status, a stall, a redirect. A request is made by Get, started by Send and
 * becomes done only when the main thread's queue runs its completion, so the tests pump that queue
 * before they look at the result. Failures are told apart by status code and error text: an HTTP
 * error has both, a refused connection has a text and code 0.
 */
#include "engine/services/WebRequest.h"

#include "engine/core/MainThreadQueue.h"
#include "engine/log/Log.h"
#include "tests/engine/services/LoopbackServer.h"
#include "tests/engine/services/MainThreadPump.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace engine {
namespace {

using testing_support::LoopbackServer;
using testing_support::PumpMainThreadUntil;

class WebRequestTest : public ::testing::Test {
 protected:
  // Completions left in the queue by an earlier test would run inside this one's pump, so it is
  // emptied first. The routes are in place before the server starts to answer.
  void SetUp() override {
    Log::SetConsole(false);
    MainThreadQueue::Clear();
    server_.Routes().Get("/json", [](const httplib::Request&, httplib::Response& response) {
      response.set_content(R"({"status":"success","countryCode":"MY","query":"203.0.113.7"})", "application/json");
    });
    server_.Routes().Get("/missing", [](const httplib::Request&, httplib::Response& response) {
      response.status = 404;
      response.set_content("no such page", "text/plain");
    });
    // Holds the answer back until the server is stopping, so a client sees a connection that was
    // accepted and then stays silent. Checking for the stop lets the handler return; a plain
    // endless loop would keep its server thread from ending.
    server_.Routes().Get("/stall", [this](const httplib::Request&, httplib::Response& response) {
      while (!server_.Stopping()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
      response.set_content("too late", "text/plain");
    });
    server_.Routes().Get("/moved", [](const httplib::Request&, httplib::Response& response) {
      response.set_redirect("/json");
    });
    server_.Routes().Get("/to-file", [](const httplib::Request&, httplib::Response& response) {
      response.set_redirect("file:///etc/hostname");
    });
    server_.Start();
  }

  // Sends the request and runs frames until its completion has been seen.
  static void SendAndWait(const std::shared_ptr<WebRequest>& request) {
    request->Send();
    // A failed ASSERT returns from this helper only, not from the test that called it, so the
    // caller's own checks still run on a request that may not be done.
    ASSERT_TRUE(PumpMainThreadUntil([&] { return request->IsDone(); })) << request->Url();
  }

  LoopbackServer server_;
};

TEST_F(WebRequestTest, SuccessGivesBodyAndStatusOnTheMainThread) {
  auto request = WebRequest::Get(server_.Url("/json"));
  const std::thread::id mainThread = std::this_thread::get_id();
  std::thread::id completionThread;
  int completions = 0;
  // The callback sees the request already marked done, and the thread it notes must be the one
  // that pumps the queue, not the one that did the transfer.
  request->Send([&](const WebRequest& done) {
    ++completions;
    completionThread = std::this_thread::get_id();
    EXPECT_TRUE(done.IsDone());
  });
  EXPECT_FALSE(request->IsDone()) << "nothing completes before the main thread's queue runs";
  ASSERT_TRUE(PumpMainThreadUntil([&] { return request->IsDone(); }));

  EXPECT_EQ(completions, 1);
  EXPECT_EQ(completionThread, mainThread);
  EXPECT_TRUE(request->Succeeded());
  EXPECT_EQ(request->ResponseCode(), 200);
  EXPECT_EQ(request->Error(), "");
  EXPECT_EQ(request->Text(), R"({"status":"success","countryCode":"MY","query":"203.0.113.7"})");
  EXPECT_EQ(request->Bytes().size(), request->Text().size());
}

TEST_F(WebRequestTest, HttpErrorStatusIsAnErrorWithTheBodyKept) {
  auto request = WebRequest::Get(server_.Url("/missing"));
  SendAndWait(request);
  EXPECT_FALSE(request->Succeeded());
  EXPECT_EQ(request->ResponseCode(), 404);
  EXPECT_EQ(request->Error(), "HTTP/1.1 404 Not Found");
  EXPECT_EQ(request->Text(), "no such page");
}

TEST_F(WebRequestTest, RefusedConnectionIsAnError) {
  // Nothing listens on this port, so the connection is refused at once and there is no HTTP answer
  // to take a status from; the code stays 0.
  auto request = WebRequest::Get("http://127.0.0.1:" + std::to_string(testing_support::UnusedLoopbackPort()) + "/json");
  SendAndWait(request);
  EXPECT_FALSE(request->Succeeded());
  EXPECT_EQ(request->ResponseCode(), 0);
  EXPECT_TRUE(request->Error().starts_with("Failed to connect to 127.0.0.1 port")) << request->Error();
  EXPECT_TRUE(request->Text().empty());
}

TEST_F(WebRequestTest, StalledServerEndsInATimeout) {
  auto request = WebRequest::Get(server_.Url("/stall"));
  // The route answers only when the server stops, so this limit is what ends the transfer.
  request->SetTimeout(0.2);
  SendAndWait(request);
  EXPECT_FALSE(request->Succeeded());
  EXPECT_TRUE(request->Error().starts_with("Operation timed out after")) << request->Error();
  EXPECT_TRUE(request->Text().empty());
}

TEST_F(WebRequestTest, StoppingEndsATransferWithoutALimitAndLaterOnesStillRun) {
  auto stalled = WebRequest::Get(server_.Url("/stall"));
  stalled->SetTimeout(0);  // would wait for ever
  stalled->Send();
  std::this_thread::sleep_for(std::chrono::milliseconds(100));  // under way, most likely on the server
  WebRequest::StopAll();  // returns only once the transfer's thread has ended
  EXPECT_EQ(MainThreadQueue::PendingCount(), 1) << "its completion waits on the main thread";
  // A stopped transfer finishes by the same road as any other: its completion is queued, and
  // IsDone turns true when the pump runs it. It then counts as failed, with an error text.
  ASSERT_TRUE(PumpMainThreadUntil([&] { return stalled->IsDone(); }));
  EXPECT_FALSE(stalled->Succeeded());
  EXPECT_FALSE(stalled->Error().empty());

  // StopAll ends what is running at that moment and does not shut requests down for good.
  auto later = WebRequest::Get(server_.Url("/json"));
  SendAndWait(later);
  EXPECT_TRUE(later->Succeeded()) << later->Error();
}

TEST_F(WebRequestTest, RedirectsAreFollowedButNeverToLocalFiles) {
  auto moved = WebRequest::Get(server_.Url("/moved"));
  SendAndWait(moved);
  EXPECT_TRUE(moved->Succeeded()) << moved->Error();
  EXPECT_EQ(moved->Text(), R"({"status":"success","countryCode":"MY","query":"203.0.113.7"})");

  // The redirect target names a local file. File addresses can be read when asked for directly, as
  // FileAddressesAreRead shows, so the refusal must come from following the redirect.
  auto toFile = WebRequest::Get(server_.Url("/to-file"));
  SendAndWait(toFile);
  EXPECT_FALSE(toFile->Succeeded());
  EXPECT_FALSE(toFile->Error().empty());
}

TEST_F(WebRequestTest, FileAddressesAreRead) {
  testing_support::TemporaryFolder folder;
  std::ofstream(folder / "remote.json") << R"({"ALDA_Unlock_MY":"12/25/2026 10:00:00 AM"})";
  auto present = WebRequest::Get("file://" + (folder / "remote.json").string());
  auto absent = WebRequest::Get("file://" + (folder / "none.json").string());
  SendAndWait(present);
  SendAndWait(absent);
  EXPECT_TRUE(present->Succeeded()) << present->Error();
  EXPECT_EQ(present->Text(), R"({"ALDA_Unlock_MY":"12/25/2026 10:00:00 AM"})");
  EXPECT_FALSE(absent->Succeeded());
  EXPECT_TRUE(absent->Error().starts_with("Couldn't open file")) << absent->Error();

  // Read by the request itself, as the network library would read them: escapes decoded, the local
  // host named or not, a folder refused.
  std::ofstream(folder / "two words.json") << "{}";
  struct Case {
    std::string url;
    bool read;
  };
  // The first name has to be decoded to "two words.json" before the file is found. The second also
  // shows that the scheme is matched whatever its case.
  const Case cases[] = {{"file://" + (folder / "two%20words.json").string(), true},
                        {"FILE://localhost" + (folder / "remote.json").string(), true},
                        {"file://" + folder.Path().string(), false}};
  for (const Case& c : cases) {
    auto request = WebRequest::Get(c.url);
    SendAndWait(request);
    EXPECT_EQ(request->Succeeded(), c.read) << c.url << ": " << request->Error();
    if (!c.read) {
      EXPECT_TRUE(request->Error().starts_with("Couldn't open file")) << request->Error();
    }
  }
}

TEST_F(WebRequestTest, RequestLetGoOfStillCompletesAndSecondSendIsIgnored) {
  LogCapture log;
  // Declared outside the block because the callback writes to it after the block, and the test's
  // pointer to the request, are gone.
  bool completed = false;
  {
    auto request = WebRequest::Get(server_.Url("/json"));
    request->Send([&](const WebRequest& done) { completed = done.Succeeded(); });
    // The second call brings no callback. The first one must survive it, which the wait for
    // completed proves.
    request->Send();
    EXPECT_TRUE(log.Contains("Web request to " + server_.Url("/json") + " was already sent"));
  }
  ASSERT_TRUE(PumpMainThreadUntil([&] { return completed; }));
}

}  // namespace
}  // namespace engine
