#pragma once
// A component that records its callbacks as "object:Callback", for tests
// that assert the exact order of the lifecycle.

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/run/engine.h"

#include <string>
#include <vector>

namespace zs::test {

inline std::vector<std::string>& Calls() {
  static std::vector<std::string> calls;
  return calls;
}

class Recorder : public Behaviour {
  ZS_COMPONENT(Recorder)
  Ref<GameObject> other;
  int counter = 0;

  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  void Update() override { Note("Update"); }
  void LateUpdate() override { Note("LateUpdate"); }
  void FixedUpdate() override { Note("FixedUpdate"); }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }
  void Ping() { Note("Ping"); }
  void Count() { ++counter; }

  BOOST_DESCRIBE_CLASS(Recorder, (), (other, counter, Ping, Count), (), ())

 private:
  void Note(const char* what) { Calls().push_back(name() + ":" + what); }
};

// A recorder whose Starts and Updates run before every other component's.
class EarlyRecorder : public Recorder {
  ZS_COMPONENT(EarlyRecorder)
  static constexpr int kExecutionOrder = -100;
  BOOST_DESCRIBE_CLASS(EarlyRecorder, (Recorder), (), (), ())
};

// Keeps only the calls that contain `what`.
inline std::vector<std::string> Only(const std::string& what) {
  std::vector<std::string> out;
  for (const auto& c : Calls())
    if (c.find(what) != std::string::npos) out.push_back(c);
  return out;
}

}  // namespace zs::test
