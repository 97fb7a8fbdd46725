// Placeholder entry until the game's main window exists: reports what this build can do.
#include <cstdio>

int main() {
  std::puts("Zarn: the engine is under construction; run the developer programs in build/ for now.");
  return 0;
}
