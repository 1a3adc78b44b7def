#pragma once
// A component that writes each lifecycle hook it receives into a shared journal, "label.Hook".
#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <functional>
#include <string>
#include <vector>

namespace engine::testing {

struct Journal {
  std::vector<std::string> entries;
  void Write(const std::string& label, const char* hook) { entries.push_back(label + "." + hook); }
  std::vector<std::string> Take() {
    std::vector<std::string> out;
    out.swap(entries);
    return out;
  }
};

class Recorder : public Component {
 public:
  Journal* journal = nullptr;
  std::string label;
  // Optional extra behaviour per hook, run after the entry is written.
  std::function<void(Recorder&)> onAwake, onStart, onUpdate, onFixedUpdate, onLateUpdate, onDestroy, onDisable;

  void Awake() override { Log("Awake", onAwake); }
  void OnEnable() override { Log("OnEnable", nullptr); }
  void Start() override { Log("Start", onStart); }
  void FixedUpdate() override { Log("FixedUpdate", onFixedUpdate); }
  void Update() override { Log("Update", onUpdate); }
  void LateUpdate() override { Log("LateUpdate", onLateUpdate); }
  void OnDisable() override { Log("OnDisable", onDisable); }
  void OnDestroy() override { Log("OnDestroy", onDestroy); }

 private:
  void Log(const char* hook, const std::function<void(Recorder&)>& extra) {
    if (journal) journal->Write(label, hook);
    if (extra) extra(*this);
  }
};

// Awake runs inside AddComponent, so the journal and label are given to the constructor.
class JournalRecorder : public Recorder {
 public:
  JournalRecorder(Journal* j, std::string l) {
    journal = j;
    label = std::move(l);
  }
};

inline JournalRecorder* AddRecorder(Object* object, Journal& journal, const std::string& label) {
  return object->AddComponent<JournalRecorder>(&journal, label);
}

}  // namespace engine::testing
