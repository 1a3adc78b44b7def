// GameManager: the garage roster (bonus placeholder, owned cars, timed previews) and the validation of
// a scanned toy into an owned car.
#include "game/garage/GameManager.h"

#include "engine/core/Object.h"
#include "engine/core/PrefabRegistry.h"
#include "engine/core/Transform.h"
#include "engine/localization/Localization.h"
#include "engine/log/Log.h"
#include "engine/math/Mathf.h"
#include "engine/render/Renderer.h"
#include "engine/text/CompositeFormat.h"
#include "game/core/CarDefinition.h"
#include "game/core/PlayerData.h"
#include "game/core/Unlock.h"
#include "game/garage/CarCusto.h"
#include "game/garage/GarageTexts.h"
#include "game/traffic/GhostPlayer.h"

#include <algorithm>
#include <cctype>

namespace game {
using namespace engine;

namespace {
constexpr float kPreviewHeight = 0.4f;
constexpr float kPlaceholderTextHeight = 1.0f;
constexpr float kPreviewTextHeight = 0.9f;
constexpr float kFloatingTextScale = 0.01f;

// Any child of the anchor counts as a car. A null anchor counts as empty, so code looking for a
// free slot has to test it for null as well.
bool HoldsCar(const Ref<Transform>& anchor) { return anchor && anchor->childCount() > 0; }

std::string Upper(std::string text) {
  // The unsigned char parameter matters: toupper is undefined for most negative char values.
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
  return text;
}

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }
}  // namespace

// Matches when the definition's ID contains carID, and the first hit in validCarDef wins. A short
// or empty carID can therefore fit more than one definition, and list order decides.
const CarDefinition* GameManager::DefinitionMatching(const std::string& carID) const {
  for (const CarDefinition* definition : validCarDef) {
    if (definition && Contains(definition->ID, carID)) return definition;
  }
  return nullptr;
}

int GameManager::FirstFreeAddOrderSlot() const {
  for (std::size_t i = 0; i < carAnchorsAddOrder.size(); ++i) {
    if (carAnchorsAddOrder[i] && !HoldsCar(carAnchorsAddOrder[i])) return static_cast<int>(i);
  }
  return -1;
}

// Removing entries shifts the indices after them, so carSelectedIndex has to be set anew
// afterwards, as ValidateCarScanned does.
void GameManager::DropDestroyedCars() {
  std::erase_if(ownedCars, [](const Ref<CarCusto>& car) { return !car || car->gameObject()->destroyQueued(); });
}

void GameManager::AddFloatingText(Object* model, float height, const std::string& text) {
  if (carUnlockTextTemplate.empty()) return;
  Object* label = Instantiate(carUnlockTextTemplate, model->transform());
  if (!label) return;
  // Kept the same size in the world whatever the model's own scale.
  const float s = model->transform()->localScale().x;
  // A model scaled by 2 gives 0.5: the label gets a local scale of 0.005 and half the local
  // height, which the parent doubles again. Just x is read, so the model is taken to be scaled
  // evenly. A scale of 0 falls back to 1.
  const float inverse = s != 0 ? 1.0f / s : 1.0f;
  label->transform()->SetLocalScale(Vector3::one * (kFloatingTextScale * inverse));
  label->transform()->SetLocalPosition({0, height * inverse, 0});
  if (TextMesh* mesh = label->GetComponentInChildren<TextMesh>(true)) mesh->text = text;
}

// The order gives out the slots: the placeholder has a fixed one, owned cars step aside for it,
// and previews fill what is left. PlayerData::instance has to exist by now, as the steps use it
// unchecked.
void GameManager::BuildRoster() {
  PlaceBonusPlaceholder();
  PlaceOwnedCars();
  PlacePreviews();
}

void GameManager::PlaceBonusPlaceholder() {
  PlayerData* data = PlayerData::instance;
  if (data->IsIDUnlocked(Unlock::kBonusCar) || hiddenNova.empty()) return;
  const GlobalGameParams& params = data->gParams();
  // The placeholder stands right after the default cars: with 2 of them it takes index 2.
  const std::size_t n = params.defaultUnlockedCarIDs.size();
  if (n >= carAnchorsAddOrder.size() || !carAnchorsAddOrder[n]) {
    Log::Error("No garage slot {} for the bonus car placeholder", n);
    return;
  }
  Object* placeholder = Instantiate(hiddenNova, carAnchorsAddOrder[n].get());
  if (!placeholder) return;
  CarCusto* custo = placeholder->GetComponentInChildren<CarCusto>(true);
  if (!custo) custo = placeholder->AddComponent<CarCusto>();
  custo->playable = false;
  ownedCars.emplace_back(custo);
  int32_t points = 0;
  for (const Unlock& unlock : params.unlocks) {
    if (unlock.unlockID == Unlock::kBonusCar) points = unlock.totalPointsToUnlock;
  }
  AddFloatingText(placeholder, kPlaceholderTextHeight,
                  Format(Localization::Instance().Text("GarageUI.NovaLocked"), points));
}

void GameManager::PlaceOwnedCars() {
  const int anchorCount = static_cast<int>(carAnchors.size());
  for (const CarPlayerValues& values : PlayerData::instance->unlockedCars) {
    if (carAnchorsAddOrder.empty()) return;
    // The stored index is limited twice, to the anchors and to the add-order list: a stored 9 with
    // 6 anchors becomes 5, and with 4 add-order entries 3. An occupied slot is swapped for the
    // first free one, without changing the stored value.
    int slot = Mathf::Clamp(values.garagePositionIndex, 0, std::max(0, anchorCount - 1));
    slot = std::min(slot, static_cast<int>(carAnchorsAddOrder.size()) - 1);
    if (HoldsCar(carAnchorsAddOrder[slot])) {
      const int free = FirstFreeAddOrderSlot();
      if (free >= 0) slot = free;
    }
    const CarDefinition* definition = DefinitionMatching(values.carID);
    if (!definition) {
      Log::Error("Car {} has no car definition", values.carID);
      continue;
    }
    Object* model = Instantiate(definition->garageTemplate, carAnchorsAddOrder[slot].get());
    if (!model) continue;
    CarCusto* custo = model->GetComponentInChildren<CarCusto>(true);
    if (!custo) {
      Log::Error("Garage template {} has no CarCusto", definition->garageTemplate);
      continue;
    }
    ownedCars.emplace_back(custo);
  }
}

// Can run again on a standing roster: cars already in previews_ are passed over, so
// RefreshPreviews uses it to add just the new ones.
void GameManager::PlacePreviews() {
  PlayerData* data = PlayerData::instance;
  for (const auto& [carID, date] : data->carUnlockDate) {
    const std::string& id = carID;  // clang before 16 lets no lambda capture a structured binding
    const bool owned = std::any_of(data->unlockedCars.begin(), data->unlockedCars.end(),
                                   [&](const CarPlayerValues& values) { return values.carID == id; });
    if (owned) {
      Log::Info("Car {} already unlocked, no preview to show", carID);
      continue;
    }
    if (previews_.contains(carID)) continue;
    const int slot = FirstFreeAddOrderSlot();
    if (slot < 0) continue;
    const CarDefinition* definition = DefinitionMatching(carID);
    if (!definition) {
      Log::Error("Car {} has no car definition", carID);
      continue;
    }
    Object* preview = Instantiate(definition->ghostTemplate, carAnchorsAddOrder[slot].get());
    if (!preview) continue;
    preview->transform()->SetLocalPosition({0, kPreviewHeight, 0});
    if (GhostPlayer* ghost = preview->GetComponentInChildren<GhostPlayer>(true)) ghost->SetEnabled(false);
    // The ghost model is given a CarCusto by hand. carDefRef supplies the name shown for it;
    // playable false keeps it out of the challenge choice and out of the owned-car search in
    // ValidateCarScanned.
    CarCusto* custo = preview->AddComponent<CarCusto>();
    custo->carDefRef = definition;
    custo->playable = false;
    ownedCars.emplace_back(custo);
    previews_[carID] = custo;
    AddFloatingText(preview, kPreviewTextHeight, PreviewText(definition->carNameText, date, now()));
  }
  // Remembers the dates the labels were written for, so RefreshPreviews can tell a changed date
  // from an unchanged one.
  previewDates_ = data->carUnlockDate;
}

// The announced cars changed after the roster was built (the region found late, new remote settings):
// a preview no longer announced, or announced for another date, goes; the newly announced come.
void GameManager::RefreshPreviews() {
  const auto& dates = PlayerData::instance->carUnlockDate;
  const CarCusto* selected = SelectedCar();
  bool selectedGone = false;
  for (auto it = previews_.begin(); it != previews_.end();) {
    const auto announced = dates.find(it->first);
    const auto before = previewDates_.find(it->first);
    // A label's text is written once, at placement, so a changed date means a new preview. An
    // entry whose car is gone is dropped as well.
    const bool kept = it->second && announced != dates.end() && before != previewDates_.end() &&
                      announced->second == before->second;
    if (kept) {
      ++it;
      continue;
    }
    if (CarCusto* car = it->second.get()) {
      // Noted before the car is destroyed, while the two pointers can still be compared.
      selectedGone = selectedGone || car == selected;
      // Its entry stays, empty, so the indices of the cars after it (the stored selection) hold.
      for (Ref<CarCusto>& entry : ownedCars) {
        if (entry.get() == car) entry = nullptr;
      }
      Object::DestroyImmediate(car->gameObject());
    }
    it = previews_.erase(it);
  }
  PlacePreviews();
  // Comes last, so that the step away from the emptied entry is taken over the complete new
  // roster.
  if (selectedGone) SwitchCar(+1);
}

// Turns carScanned into an owned car. It is cleared once the scan is dealt with: car already
// owned, no definition, or stored. It is kept when player data is missing, the garage is full or
// no slot is free, so a later call can try again. An anchorIndex of -1 lets the code choose; other
// values are indices into carAnchorsAddOrder.
void GameManager::ValidateCarScanned(int32_t anchorIndex) {
  const std::string scanned = carScanned;
  PlayerData* data = PlayerData::instance;
  if (scanned.empty()) return;
  if (!data) {
    Log::Error("Car {} scanned without player data", scanned);
    return;
  }

  // 1. Already owned: select it and give it back its toy colour.
  const bool owned = std::any_of(data->unlockedCars.begin(), data->unlockedCars.end(),
                                 [&](const CarPlayerValues& values) { return Contains(values.carID, scanned); });
  if (owned) {
    Log::Info("Car {} already scanned", scanned);
    CarCusto* match = nullptr;
    for (std::size_t i = 0; i < ownedCars.size(); ++i) {
      CarCusto* car = ownedCars[i].get();
      if (car && car->playable && car->carDefRef && Contains(car->carDefRef->ID, scanned)) {
        match = car;
        carSelectedIndex = static_cast<int32_t>(i);
        break;
      }
    }
    SetCameraTarget();
    data->SetInt(scanned + "_COLOR", 0);
    if (match) match->SwitchColor(0);
    carScanned.clear();
    return;
  }

  // 2. Garage full.
  if (data->unlockedCars.size() >= carAnchors.size()) return;

  // Looked up before anything is cleared or stored, so an unknown car leaves the garage and the
  // player data as they were.
  const CarDefinition* definition = DefinitionMatching(scanned);
  if (!definition) {
    Log::Error("Scanned car {} has no car definition; nothing stored", scanned);
    carScanned.clear();
    return;
  }

  // 3. Slot: the car's own preview, else the first free one.
  int slot = anchorIndex;
  if (slot == -1) {
    for (std::size_t i = 0; i < carAnchorsAddOrder.size() && slot == -1; ++i) {
      const Ref<Transform>& anchor = carAnchorsAddOrder[i];
      if (!HoldsCar(anchor)) continue;
      Transform* model = anchor->GetChild(0);
      CarCusto* custo = model->gameObject()->GetComponentInChildren<CarCusto>(true);
      // Compares the model object's name, not its definition's ID, without regard to case: a scan
      // of nova finds a model named NOVA_Ghost.
      if (custo && !custo->playable && Contains(Upper(model->gameObject()->name()), Upper(scanned))) {
        slot = static_cast<int>(i);
      }
    }
    if (slot == -1) slot = FirstFreeAddOrderSlot();
  }
  if (slot < 0 || slot >= static_cast<int>(carAnchorsAddOrder.size()) || !carAnchorsAddOrder[slot]) {
    // Placeholders and previews fill every slot: keep the scan for the next garage load rather than
    // store a car that could not be shown.
    Log::Error("No free garage slot for car {}", scanned);
    return;
  }

  // 4. Clear the slot.
  Log::Info("Car {} goes to garage slot {}", scanned, slot);
  Transform* anchor = carAnchorsAddOrder[slot].get();
  while (anchor->childCount() > 0) Object::DestroyImmediate(anchor->GetChild(0)->gameObject());
  DropDestroyedCars();

  // 5. Ownership.
  data->SetString(scanned, "OWNED");
  data->SetInt(scanned + "_COLOR", 0);
  data->SetInt(scanned + "_POS", slot);
  data->unlockedCars.emplace_back(scanned);

  // 6. The model.
  Object* model = Instantiate(definition->garageTemplate, anchor);
  CarCusto* custo = model ? model->GetComponentInChildren<CarCusto>(true) : nullptr;
  // Stays -1 if there is no model; the selection then falls to the last entry, or to -1 in an
  // empty roster, where SetCameraTarget returns at once.
  int placed = -1;
  if (custo) {
    auto free = std::find_if(ownedCars.begin(), ownedCars.end(), [](const Ref<CarCusto>& c) { return !c; });
    if (free != ownedCars.end()) {
      *free = custo;
      placed = static_cast<int>(free - ownedCars.begin());
    } else {
      ownedCars.emplace_back(custo);
      placed = static_cast<int>(ownedCars.size()) - 1;
    }
  } else {
    Log::Error("Garage template {} has no CarCusto", definition->garageTemplate);
  }

  // 7. Select it (where it was put; the last entry in every ordinary case).
  carSelectedIndex = placed >= 0 ? placed : static_cast<int32_t>(ownedCars.size()) - 1;
  SetCameraTarget();
  carScanned.clear();
}

}  // namespace game
