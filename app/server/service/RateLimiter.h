#pragma once
// Token buckets by key (an account or an address): each key may spend `burst` requests at once and
// earns `perSecond` back. Keys idle long enough to be full again are forgotten, so memory stays bounded
// by the keys active in the last few seconds.
#include <chrono>
#include <mutex>
#include <string>
#include <unordered_map>

namespace server {

class RateLimiter {
 public:
  using Clock = std::chrono::steady_clock;

  RateLimiter(double perSecond, double burst) : perSecond_(perSecond), burst_(burst) {}

  // True when the key may make one more request now (and spends it).
  bool Allow(const std::string& key, Clock::time_point now = Clock::now());

 private:
  struct Bucket {
    double tokens;
    Clock::time_point updated;
  };
  void ForgetFullBuckets(Clock::time_point now);

  double perSecond_;
  double burst_;
  std::mutex mutex_;
  std::unordered_map<std::string, Bucket> buckets_;
  Clock::time_point lastSweep_{};
};

}  // namespace server
