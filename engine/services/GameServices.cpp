/*
 * Signs the local player in and sends each leaderboard call either to the embedded boards or to
 * the game server. Embedded calls do their work at once on the calling thread, while server calls
 * run as jobs on worker_; both post their completion to MainThreadQueue. The threads share little:
 * jobs work with serverAccount_ and retryDelay_, and localUser_ changes only in posted callbacks
 * once construction is over. A reported score goes into pending_ first, and FlushPendingScores
 * empties that queue after a sign-in, after each report and on a timed retry.
 */
#include "engine/services/GameServices.h"

#include "engine/core/MainThreadQueue.h"
#include "engine/log/Log.h"
#include "engine/services/RunRecord.h"

#include <nlohmann/json.hpp>

namespace engine {

std::string LocalUser::Description() const {
  return fmt::format("{} (id {}), {}", alias, id, isAuthenticated ? "signed in" : "not signed in");
}

namespace {

constexpr std::chrono::milliseconds kLongestRetry{300000};

}  // namespace

// The embedded boards are set up even when a server is used, because HasLeaderboard asks them
// which boards are registered.
GameServices::GameServices(GameServicesOptions options)
    : offline_(options.offline),
      // The server's boards have real rivals: none are made up on this machine.
      leaderboards_(options.databaseFile, options.rivalsFile.empty() || !options.serverAddress.empty()
                                              ? RivalSeeds{}
                                              : RivalSeeds::FromFile(options.rivalsFile)),
      firstRetryDelay_(options.serverRetryDelay),
      liveUser_(std::make_shared<LocalUser*>(&localUser_)) {
  localUser_.id = std::move(options.playerId);
  localUser_.alias = std::move(options.playerAlias);
  // The address alone switches the server on; a serverConnection given without one is not used.
  if (!options.serverAddress.empty()) {
    server_ = options.serverConnection
                  ? options.serverConnection
                  : std::make_shared<ServerLeaderboards>(options.serverAddress, options.serverAccountFile);
    pending_ = std::make_unique<PendingScores>(options.databaseFile);
    worker_ = std::make_unique<ServiceWorker>();
    Log::Info("Game services: the game server at {}, {} scores queued", server_->Address(), pending_->All().size());
  }
}

std::size_t GameServices::PendingScoreCount() const { return pending_ ? pending_->All().size() : 0; }

void GameServices::WaitForServer() {
  if (worker_) worker_->WaitIdle();
}

void GameServices::Authenticate(Completion completed) {
  // When offline, even a service with a server takes the path below, which fails without calling
  // it.
  if (server_ && !offline_) return AuthenticateWithServer(std::move(completed));
  std::string error;
  if (offline_) {
    error = "The game services are offline";
  } else if (!leaderboards_.IsAvailable()) {
    error = "The game services are unavailable: " + leaderboards_.UnavailableReason();
  }
  std::weak_ptr<LocalUser*> user = liveUser_;
  MainThreadQueue::Post([user, error, completed = std::move(completed)] {
    // The flag changes only when the queue is drained, so IsAuthenticated does not yet show the
    // outcome when Authenticate returns. The completion is called even if the services are gone by
    // then.
    if (auto live = user.lock()) (*live)->isAuthenticated = error.empty();
    if (completed) completed(error.empty(), error);
  });
}

void GameServices::RegisterLeaderboards(const std::vector<std::pair<std::string, LeaderboardOrder>>& boards) {
  leaderboards_.Register(boards);
}

void GameServices::RegisterLeaderboard(std::string_view leaderboardId, LeaderboardOrder order) {
  leaderboards_.Register(leaderboardId, order);
}

bool GameServices::HasLeaderboard(std::string_view leaderboardId) const {
  return leaderboards_.IsRegistered(leaderboardId);
}

std::string GameServices::RefusalReason() const {
  if (offline_) return "The game services are offline";
  if (!localUser_.isAuthenticated) return "The local player is not signed in";
  return {};
}

// Runs on the caller's thread up to worker_->Run; the alias is copied here so that the job never
// reads localUser_.
void GameServices::AuthenticateWithServer(Completion completed) {
  std::weak_ptr<LocalUser*> user = liveUser_;
  const std::string alias = localUser_.alias;
  worker_->Run([this, user, alias, completed = std::move(completed)] {
    ServerAccount account;
    const std::string error = server_->SignIn(alias, &account);
    if (error.empty()) {
      // The account must be stored before the flush, which posts nothing without a token. The
      // flush also ends before the completion is posted, and its outcome does not affect the
      // sign-in's.
      serverAccount_ = account;
      retryDelay_ = std::chrono::milliseconds(0);
      FlushPendingScores();
    }
    MainThreadQueue::Post([user, error, account, completed] {
      if (auto live = user.lock()) {
        (*live)->isAuthenticated = error.empty();
        if (error.empty()) {
          (*live)->id = account.playerId;
          (*live)->alias = account.alias;
        }
      }
      if (completed) completed(error.empty(), error);
    });
  });
}

// Runs on the worker. An acknowledged or refused score leaves the queue and the next one follows;
// a score with neither answer stays, with all those behind it. If A is acknowledged and B gets no
// answer, a wanted C is not reached and returns B's error with the note that the score is queued.
ServerPostAnswer GameServices::FlushPendingScores(const std::string& resultId) {
  ServerPostAnswer wanted;  // what became of `resultId`: still queued unless the flush reached it
  std::string stopped;      // why the flush ended before the queue did
  // No retry is set here, since waiting brings no token; a successful sign-in flushes the queue
  // itself.
  if (serverAccount_.token.empty()) {
    stopped = "The local player is not signed in; the score is queued for the next sign-in";
  } else {
    for (const PendingScore& score : pending_->All()) {
      ServerPostAnswer answer = server_->Post(serverAccount_, score);
      if (answer.refused) {
        Log::Error("The game server refused score {} for leaderboard {}: {}", score.value, score.leaderboardId,
                   answer.error);
      }
      // Removed only after the answer: if the program ends between the post and this line, the
      // score is posted again under the same result id.
      if (answer.acknowledged || answer.refused) pending_->Remove(score.resultId);
      if (score.resultId == resultId) wanted = answer;
      if (!answer.acknowledged && !answer.refused) {
        stopped = answer.error + "; the score is queued and will be posted when the server answers";
        RetryPendingScoresLater();
        break;
      }
    }
    // The whole queue got answers, so the next failure starts again from the first delay.
    if (stopped.empty()) retryDelay_ = std::chrono::milliseconds(0);
  }
  if (!wanted.acknowledged && !wanted.refused) wanted.error = stopped;
  return wanted;
}

void GameServices::RetryPendingScoresLater() {
  // From the default 5 seconds the pauses run 5, 10, 20, 40, 80 and 160, then 300 in place of 320.
  retryDelay_ = retryDelay_.count() == 0 ? firstRetryDelay_ : std::min(retryDelay_ * 2, kLongestRetry);
  worker_->RunAfter(retryDelay_, [this] { FlushPendingScores(); });
}

void GameServices::ReportToServer(std::string_view leaderboardId, std::int64_t value, Completion completed) {
  // The run the score was made with goes beside it, so that the server can replay it.
  std::string run;
  if (std::optional<RunRecord> record = RunRecords::For(leaderboardId)) run = record->ToJson();
  // Queued on the caller's thread before any job starts, and without asking RefusalReason, so a
  // score made offline or before sign-in is kept too.
  std::optional<PendingScore> queued = pending_->Add(std::string(leaderboardId), value, run);
  if (!queued) {
    MainThreadQueue::Post([completed = std::move(completed)] {
      if (completed) completed(false, "The score could not be queued for the game server");
    });
    return;
  }
  worker_->Run([this, resultId = queued->resultId, completed = std::move(completed)] {
    ServerPostAnswer answer = FlushPendingScores(resultId);
    MainThreadQueue::Post([answer, completed] {
      // Success means acknowledged by the server. A score still waiting completes with false and a
      // text saying that it is queued.
      if (completed) completed(answer.acknowledged, answer.error);
    });
  });
}

void GameServices::ReportScore(std::string_view leaderboardId, std::int64_t value, Completion completed) {
  // With a server, an unregistered board falls through to the embedded path, where Report turns it
  // down, so it never enters the queue.
  if (server_ && HasLeaderboard(leaderboardId)) return ReportToServer(leaderboardId, value, std::move(completed));
  std::string error = RefusalReason();
  if (error.empty()) error = leaderboards_.Report(leaderboardId, localUser_.id, localUser_.alias, value);
  MainThreadQueue::Post([error, completed = std::move(completed)] {
    if (completed) completed(error.empty(), error);
  });
}

void GameServices::LoadTopScores(std::string_view leaderboardId, int count, ScoresCompletion completed) {
  // A refused call skips the server and ends below with the refusal as its error, without reading
  // the embedded boards.
  if (server_ && RefusalReason().empty()) {
    // The id is copied into a string because the caller's view may no longer be valid when the job
    // runs.
    worker_->Run([this, board = std::string(leaderboardId), count, completed = std::move(completed)] {
      LeaderboardResult result = server_->Top(serverAccount_, board, count);
      MainThreadQueue::Post([result = std::move(result), completed] {
        if (completed) completed(result);
      });
    });
    return;
  }
  LeaderboardResult result;
  result.error = RefusalReason();
  if (result.error.empty()) result = leaderboards_.Top(leaderboardId, count, localUser_.id);
  MainThreadQueue::Post([result = std::move(result), completed = std::move(completed)] {
    if (completed) completed(result);
  });
}

void GameServices::LoadScoresAroundPlayer(std::string_view leaderboardId, int count, ScoresCompletion completed) {
  // Takes the same two routes as LoadTopScores, with the same refusal handling.
  if (server_ && RefusalReason().empty()) {
    worker_->Run([this, board = std::string(leaderboardId), count, completed = std::move(completed)] {
      LeaderboardResult result = server_->Around(serverAccount_, board, count);
      MainThreadQueue::Post([result = std::move(result), completed] {
        if (completed) completed(result);
      });
    });
    return;
  }
  LeaderboardResult result;
  result.error = RefusalReason();
  if (result.error.empty()) result = leaderboards_.AroundPlayer(leaderboardId, count, localUser_.id);
  MainThreadQueue::Post([result = std::move(result), completed = std::move(completed)] {
    if (completed) completed(result);
  });
}

}  // namespace engine
