/*
 * Keeps a current page number and builds two label keys from it. Each move computes the new page
 * with one of the static helpers, then calls LoadPage to show it; enabling the panel goes back to
 * page 1.
 */
#include "game/garage/HelpPanel.h"

#include "engine/log/Log.h"
#include "game/frontend/LocalizedLabel.h"

#include <string>

namespace game {
using namespace engine;

int32_t HelpPanel::PageAfter(int32_t page, int32_t count) { return page >= count ? 1 : page + 1; }
int32_t HelpPanel::PageBefore(int32_t page, int32_t count) { return page <= 1 ? count : page - 1; }
// Out-of-range requests wrap: with 5 pages, 0 gives 5 and 6 gives 1.
int32_t HelpPanel::PageAt(int32_t i, int32_t count) {
  if (i <= 0) return count;
  if (i > count) return 1;
  return i;
}

void HelpPanel::OnEnable() {
  page_ = 1;
  LoadPage();
}

void HelpPanel::LoadPage() {
  Log::Info("Loading Help Page " + std::to_string(page_));
  if (title) title->SetKey("HelpPanel.Title" + std::to_string(page_));
  if (mainText) mainText->SetKey("HelpPanel.Page" + std::to_string(page_));
}

void HelpPanel::NextPage() {
  page_ = PageAfter(page_, pageCount);
  LoadPage();
}

void HelpPanel::PreviousPage() {
  page_ = PageBefore(page_, pageCount);
  LoadPage();
}

void HelpPanel::GoToPage(int32_t i) {
  page_ = PageAt(i, pageCount);
  LoadPage();
}

}  // namespace game
