#pragma once
// The share sheet, desktop form: the screenshot and the message (text and link) are written to the
// outbox as <stem>.png and <stem>.txt, and the result is reported on the main thread.
#include "engine/services/Outbox.h"

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace engine {

enum class ShareResult { Shared, NotShared };
std::string_view ToString(ShareResult result);

class ShareSheet {
 public:
  using Completion = std::function<void(ShareResult result)>;

  explicit ShareSheet(Outbox outbox) : outbox_(std::move(outbox)) {}

  // An empty picture shares the message alone.
  void Share(std::span<const std::uint8_t> png, std::string_view text, std::string_view link, Completion completed);

 private:
  Outbox outbox_;
};

}  // namespace engine
