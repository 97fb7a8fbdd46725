// The seams of the layers as a running program reports them: each global pointer of a seam by
// its name, with the class of the object it points at (empty while it is null). Every layer lists
// the pointers it declares itself; game control puts the lists together (ReportAllSeams) for the
// run input that logs them, so a test of the whole program can see which seams the game left
// unset after its start-up.
#pragma once

#include <string>
#include <typeinfo>
#include <vector>

struct TSeamState {
  std::string Name;
  std::string Class;  // the implementation's class, without its namespaces; "" while null
};
using TSeamStates = std::vector<TSeamState>;

// The class name of a type as written in its declaration, its namespaces left off.
std::string SeamClassName(const std::type_info& Type);

template <class T>
void AddSeam(TSeamStates& States, const char* Name, const T* Pointer) {
  States.push_back({Name, Pointer ? SeamClassName(typeid(*Pointer)) : std::string()});
}

// The engine base's own seams.
void ReportBaseSeams(TSeamStates& States);
