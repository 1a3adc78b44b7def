/*
 * Refills a key's bucket from the time elapsed at each request, so no timer is needed; one mutex
 * guards all buckets.
 */
#include "app/server/service/RateLimiter.h"

#include <algorithm>

namespace server {

bool RateLimiter::Allow(const std::string& key, Clock::time_point now) {
  if (perSecond_ <= 0) return true;  // no limit configured
  std::lock_guard lock(mutex_);
  if (now - lastSweep_ > std::chrono::seconds(10)) ForgetFullBuckets(now);
  auto [bucket, added] = buckets_.try_emplace(key, Bucket{burst_, now});
  Bucket& b = bucket->second;
  const double earned = std::chrono::duration<double>(now - b.updated).count() * perSecond_;
  b.tokens = std::min(burst_, b.tokens + std::max(0.0, earned));
  // Callers take `now` before the lock, so it may be older than `updated`; time never moves back,
  // or the same interval would be earned twice.
  b.updated = std::max(b.updated, now);
  if (b.tokens < 1.0) return false;
  b.tokens -= 1.0;
  return true;
}

void RateLimiter::ForgetFullBuckets(Clock::time_point now) {
  lastSweep_ = now;
  std::erase_if(buckets_, [&](const auto& entry) {
    const Bucket& b = entry.second;
    return b.tokens + std::chrono::duration<double>(now - b.updated).count() * perSecond_ >= burst_;
  });
}

}  // namespace server
