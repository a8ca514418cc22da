#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

class Scene;

// Progress of a load by index, polled by the caller over frames. progress climbs to
// 0.9 while the scene is built and reaches 1 when it takes over.
struct SceneLoad {
  int index = -1;
  float progress = 0.0f;
  bool isDone = false;
};

// The game's scenes, registered by index and name. A builder may come in stages so a
// load by index spreads over frames; a loaded scene takes over at the end of a frame.
class SceneManager {
 public:
  using Stage = std::function<void(Scene&)>;

  static void registerScene(int index, const std::string& name, std::vector<Stage> stages);
  static void registerScene(int index, const std::string& name, Stage build) {
    registerScene(index, name, std::vector<Stage>{std::move(build)});
  }
  static bool has(int index);
  static int indexOf(const std::string& name);  // -1 when unknown
  static int sceneCount();

  // Builds the scene now; it takes over at the end of this frame.
  static void loadScene(const std::string& name);
  static void loadScene(int index);
  // Builds one stage a frame; the returned record tells how far it got.
  static std::shared_ptr<SceneLoad> loadSceneAsync(int index);

  // The runtime's side: advance an asynchronous load by one stage, and hand over the
  // scene that is ready, if any.
  static void advanceLoads();
  static std::unique_ptr<Scene> takeReadyScene();
  static Scene* readyScene();  // the loaded scene waiting to take over, if any
  // The services' share of their work for the ready scene (0..1): its load record climbs
  // from 0.9 toward 1 with it and reaches 1 only at the take-over.
  static void noteServicesPrepared(float share);
  static std::unique_ptr<Scene> build(int index);
  static void clear();
};
