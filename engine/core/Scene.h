#pragma once
// A loaded (or once loaded) scene: its name, build index and root objects. Scene records stay valid
// for the Engine's life, so a Scene* handed to a callback can be kept and asked isLoaded() later.
#include <string>
#include <vector>

namespace engine {

class Object;

class Scene {
 public:
  Scene(std::string name, int buildIndex, int handle) : name_(std::move(name)), buildIndex_(buildIndex), handle_(handle) {}
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  const std::string& name() const { return name_; }
  int buildIndex() const { return buildIndex_; }  // -1 for scenes made at run time
  int handle() const { return handle_; }          // unique per load
  bool isLoaded() const { return loaded_; }
  int rootCount() const { return static_cast<int>(roots_.size()); }
  const std::vector<Object*>& GetRootGameObjects() const { return roots_; }

 private:
  friend class World;
  friend class SceneLoader;

  std::string name_;
  int buildIndex_ = -1;
  int handle_ = 0;
  bool loaded_ = false;
  std::vector<Object*> roots_;
};

}  // namespace engine
