// A game folder opened the way the game opens it for a map, for the tools and benchmarks that show
// or load the demo's maps without the main window: the folders, the archives with art and maps,
// the engine lists, the parts cache with the character classes, and the game's objects. Freed
// again (the map's objects and art first) when it goes. The view and the map must outlive it.
#pragma once

#include <memory>
#include <string>

class TPartManager;

class TDemoSession {
 public:
  explicit TDemoSession(const std::string& GameFolder);
  ~TDemoSession();
  TDemoSession(const TDemoSession&) = delete;
  TDemoSession& operator=(const TDemoSession&) = delete;

 private:
  std::unique_ptr<TPartManager> Parts;
};
