/*
 * Builds scenes from registered builders and tears them down again, tracking which are loaded and
 * which is active. Synchronous loads run at once outside a frame and otherwise wait in
 * pendingLoads_; asynchronous loads and unloads queue in operations_, of which RunEndOfFrame
 * advances only the head. Loads meet in Activate and removals in UnloadNow. Scene records outlive
 * unloading, so callbacks and queued operations can hold plain pointers.
 */
#include "engine/core/SceneLoader.h"

#include "engine/core/GameLoop.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"

#include <algorithm>

namespace engine {

namespace {
const char* ModeName(LoadSceneMode mode) { return mode == LoadSceneMode::Single ? "single" : "additive"; }
}  // namespace

SceneLoader::SceneLoader(World& world) : world_(world) {
  // A world always has a scene to put objects in, before any is loaded.
  active_ = NewScene("Untitled", -1);
  active_->loaded_ = true;
  loaded_.push_back(active_);
}

SceneLoader::~SceneLoader() = default;

Scene* SceneLoader::NewScene(const std::string& name, int buildIndex) {
  records_.push_back(std::make_unique<Scene>(name, buildIndex, nextHandle_++));
  return records_.back().get();
}

void SceneLoader::Register(const std::string& name, int buildIndex, SceneBuilder builder) {
  for (Registration& r : registered_) {
    if (r.name == name) {
      Log::Warning("Scene \"{}\" registered again; the new builder replaces the old one", name);
      r.buildIndex = buildIndex;
      r.builder = std::move(builder);
      return;
    }
  }
  // A shared index is accepted with a warning, and NameAt then returns the scene registered first.
  // Negative indexes may repeat freely.
  for (const Registration& r : registered_)
    if (buildIndex >= 0 && r.buildIndex == buildIndex)
      Log::Warning("Scenes \"{}\" and \"{}\" share build index {}", r.name, name, buildIndex);
  registered_.push_back({name, buildIndex, std::move(builder)});
}

bool SceneLoader::IsRegistered(std::string_view name) const { return FindRegistration(name) != nullptr; }

std::string SceneLoader::NameAt(int buildIndex) const {
  for (const Registration& r : registered_)
    if (r.buildIndex == buildIndex) return r.name;
  return {};
}

const SceneLoader::Registration* SceneLoader::FindRegistration(std::string_view name) const {
  for (const Registration& r : registered_)
    if (r.name == name) return &r;
  return nullptr;
}

bool SceneLoader::Load(std::string_view name, LoadSceneMode mode) {
  const Registration* registration = FindRegistration(name);
  if (!registration) {
    Log::Error("Scene \"{}\" cannot be loaded: it is not registered", name);
    return false;
  }
  // Inside a frame the result only means the load was accepted: the current scenes stay in place
  // until RunEndOfFrame.
  if (loop_ && loop_->inFrame()) {
    pendingLoads_.emplace_back(std::string(name), mode);
  } else {
    Activate(*registration, mode);
  }
  return true;
}

AsyncOperationPtr SceneLoader::LoadAsync(std::string_view name, LoadSceneMode mode) {
  if (!FindRegistration(name)) {
    Log::Error("Scene \"{}\" cannot be loaded: it is not registered", name);
    return nullptr;
  }
  Operation op;
  op.handle = std::make_shared<AsyncOperation>();
  op.name = std::string(name);
  op.mode = mode;
  // The queue and the caller share the handle, so the caller can follow progress and hold back
  // activation. A load held at the head also holds back every operation behind it.
  operations_.push_back(op);
  return op.handle;
}

AsyncOperationPtr SceneLoader::UnloadAsync(Scene* scene) {
  if (!scene || !scene->loaded_ || scene == dontDestroyOnLoad_) {
    Log::Error("Scene \"{}\" cannot be unloaded: it is not loaded", scene ? scene->name() : "");
    return nullptr;
  }
  // Checked again when the operation runs: with two scenes loaded, two unloads can both be queued,
  // and the second then finds only one scene left.
  if (loaded_.size() <= 1) {
    Log::Error("Scene \"{}\" cannot be unloaded: it is the last loaded scene", scene->name());
    return nullptr;
  }
  Operation op;
  op.handle = std::make_shared<AsyncOperation>();
  op.unload = true;
  op.target = scene;
  op.name = scene->name();
  operations_.push_back(op);
  return op.handle;
}

Scene* SceneLoader::FindLoaded(std::string_view name) const {
  for (Scene* s : loaded_)
    if (s->name() == name) return s;
  return nullptr;
}

Scene* SceneLoader::FindLoaded(int buildIndex) const {
  for (Scene* s : loaded_)
    if (s->buildIndex() == buildIndex) return s;
  return nullptr;
}

bool SceneLoader::SetActive(Scene* scene) {
  if (!scene || !scene->loaded_ || scene == dontDestroyOnLoad_) return false;
  if (scene == active_) return true;
  Scene* previous = active_;
  active_ = scene;
  activeSceneChanged.Invoke(previous, scene);
  return true;
}

Scene* SceneLoader::dontDestroyOnLoad() {
  if (!dontDestroyOnLoad_) {
    dontDestroyOnLoad_ = NewScene("DontDestroyOnLoad", -1);
    // Not added to loaded_, so a Single load leaves it in place, and scene counts and searches
    // pass it by.
    dontDestroyOnLoad_->loaded_ = true;
  }
  return dontDestroyOnLoad_;
}

// building_ is a stack because a builder can itself trigger a load; the innermost scene then
// receives the objects.
Scene* SceneLoader::creationScene() const { return building_.empty() ? active_ : building_.back(); }

Scene* SceneLoader::Activate(const Registration& registration, LoadSceneMode mode) {
  const std::string name = registration.name;
  const int buildIndex = registration.buildIndex;
  const SceneBuilder builder = registration.builder;  // the builder may register scenes
  Scene* previous = active_;
  Scene* scene = NewScene(name, buildIndex);
  scene->loaded_ = true;
  if (mode == LoadSceneMode::Single) {
    // The new scene is active before the old ones go, so objects made by their OnDestroy hooks land in it.
    active_ = scene;
    std::vector<Scene*> old = loaded_;
    loaded_.clear();
    loaded_.push_back(scene);
    for (Scene* s : old) UnloadNow(s);
  } else {
    loaded_.push_back(scene);
  }
  building_.push_back(scene);
  world_.BeginBuild();
  if (builder) builder(*scene);
  // Popped before EndBuild, so creationScene() already answers the enclosing or active scene while
  // EndBuild runs.
  building_.pop_back();
  world_.EndBuild();
  Log::Info("Loaded scene \"{}\" ({})", name, ModeName(mode));
  if (mode == LoadSceneMode::Single) activeSceneChanged.Invoke(previous, scene);
  sceneLoaded.Invoke(scene, mode);
  return scene;
}

void SceneLoader::UnloadNow(Scene* scene) {
  scene->loaded_ = false;
  std::erase(loaded_, scene);
  // Destruction can add new roots to the same scene, hence the repeated passes, capped at eight so
  // that hooks which keep spawning cannot loop forever. Refs skip roots freed along with an
  // earlier one, and the last root goes first.
  for (int pass = 0; pass < 8 && !scene->roots_.empty(); ++pass) {
    std::vector<Ref<Object>> roots(scene->roots_.begin(), scene->roots_.end());
    for (auto it = roots.rbegin(); it != roots.rend(); ++it)
      if (Object* root = it->get()) world_.DestroyNow(root);
  }
  sceneUnloaded.Invoke(scene);
}

void SceneLoader::RunEndOfFrame() {
  // A load queued while these run lands in the emptied list and is taken by the next pass.
  // Whatever is left after 16 passes waits for the next end of frame.
  for (int pass = 0; pass < 16 && !pendingLoads_.empty(); ++pass) {
    auto loads = std::move(pendingLoads_);
    pendingLoads_.clear();
    for (const auto& [name, mode] : loads)
      if (const Registration* registration = FindRegistration(name)) Activate(*registration, mode);
  }
  if (operations_.empty()) return;
  Operation& head = operations_.front();
  if (head.unload) {
    // Copied because pop_front destroys the entry that head refers to; popping first also leaves
    // the queue consistent for callbacks that add operations.
    Operation op = head;
    operations_.pop_front();
    if (op.target->loaded_ && loaded_.size() > 1) {
      const bool wasActive = op.target == active_;
      UnloadNow(op.target);
      Log::Info("Unloaded scene \"{}\"", op.name);
      if (wasActive) {
        // The longest-loaded remaining scene takes over, after sceneUnloaded has fired.
        Scene* next = loaded_.front();
        active_ = next;
        activeSceneChanged.Invoke(op.target, next);
      }
    } else if (op.target->loaded_) {
      Log::Error("Scene \"{}\" cannot be unloaded: it is the last loaded scene", op.name);
    }
    // Completed even when the unload was refused, so a routine awaiting the handle does not wait
    // forever.
    op.handle->Complete();
    return;
  }
  if (head.framesDone < kLoadFrames) {
    ++head.framesDone;
    // Worked out in double so the steps are the floats nearest 0.3, 0.6 and 0.9: a percentage shown
    // as floor(progress * 100) then reads 30, 60 and 90, not 29, 59 and 89.
    head.handle->SetProgress(static_cast<float>(0.9 * head.framesDone / kLoadFrames));
  }
  // Reached in the same call as the third step, so an allowed load activates on its third end of
  // frame at the head. The builder is looked up only now, so a re-registration since LoadAsync
  // takes effect. Complete comes after Activate, so waiters find the scene loaded.
  if (head.framesDone >= kLoadFrames && head.handle->allowSceneActivation) {
    Operation op = head;
    operations_.pop_front();
    if (const Registration* registration = FindRegistration(op.name)) Activate(*registration, op.mode);
    op.handle->Complete();
  }
}

// Fires no events. The records stay until the loader is destroyed, so kept Scene pointers answer
// isLoaded() with false.
void SceneLoader::Shutdown() {
  operations_.clear();
  pendingLoads_.clear();
  for (Scene* s : loaded_) s->loaded_ = false;
  loaded_.clear();
  if (dontDestroyOnLoad_) dontDestroyOnLoad_->loaded_ = false;
  active_ = nullptr;
}

}  // namespace engine
