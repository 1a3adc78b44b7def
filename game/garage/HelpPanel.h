#pragma once
// The paged help: a title and a text per page ("HelpPanel.Title<n>", "HelpPanel.Page<n>"), pages
// counted from 1 and wrapping at both ends.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <cstdint>

namespace game {

class LocalizedLabel;

class HelpPanel : public engine::Component {
 public:
  engine::Ref<LocalizedLabel> title;
  engine::Ref<LocalizedLabel> mainText;
  int32_t pageCount = 1;

  // The page a move lands on, from `page` of `count`.
  static int32_t PageAfter(int32_t page, int32_t count);
  static int32_t PageBefore(int32_t page, int32_t count);
  static int32_t PageAt(int32_t i, int32_t count);

  int32_t page() const { return page_; }
  void PreviousPage();
  void NextPage();
  void GoToPage(int32_t i);
  void LoadPage();

  void OnEnable() override;

 private:
  int32_t page_ = 1;
};

}  // namespace game
