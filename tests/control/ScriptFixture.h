// The interpreter and the game state on a temporary game folder with a captured log, plus test
// commands that record what a statement handed them.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/globalDeclare.h"
#include "control/script/Engine.h"
#include "control/state/GlobalGameControl.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

// Objects a test makes, owned here and registered under their GUIDs as the map reader registers
// them (the test points FigureInstances at Registry).
struct TRegisteredObjects {
  template <class T> T* Add(const std::string& Guid) {
    auto Object = std::make_unique<T>(0, 0, 0, 0, true);
    Object->GUID = Guid;
    T* Raw = Object.get();
    Registry.AddObject(Guid, Raw);
    Owned.push_back(std::move(Object));
    return Raw;
  }

  TStringList Registry;
  std::vector<std::unique_ptr<TGameObject>> Owned;
};

// What one recorded statement saw.
struct TRecorded {
  std::string Token, ObjectName, ParamText;
  std::vector<std::string> Params;
  TGameObject* Target = nullptr;
  TGameObject* Sender = nullptr;
};

class TScriptTest : public testing::Test {
 protected:
  TScriptTest() {
    GamePath = Folder.Path + "/";
    CreateScriptGlobals();
    Recorded().clear();
    // rec(...): records; "one(x)" wants one parameter; fail: a command failure;
    // ifyes / ifno: If commands that hold or not.
    ScriptObject->AddCommand({"rec", Record, AnyParamCount});
    ScriptObject->AddCommand({"one", Record, 1});
    ScriptObject->AddCommand({"fail", [](TScriptObject&, TRSVars&) { throw EScriptError(sInvalidObject); },
                              AnyParamCount});
    ScriptObject->AddCommand({"ifyes", [](TScriptObject&, TRSVars& V) { V.SkipBlock = false; }, AnyParamCount});
    ScriptObject->AddCommand({"ifno", [](TScriptObject&, TRSVars& V) { V.SkipBlock = true; }, AnyParamCount});
  }
  ~TScriptTest() override {
    FreeScriptGlobals();
    GamePath.clear();
  }

  static std::vector<TRecorded>& Recorded() {
    static std::vector<TRecorded> List;
    return List;
  }
  static void Record(TScriptObject&, TRSVars& V) {
    Recorded().push_back({V.Token, V.ObjectName, V.ParamText, V.Params, V.Target, V.Sender});
  }
  // The first parameter of every recorded statement, in order ("-" for none).
  static std::string Trail() {
    std::string Out;
    for (const TRecorded& R : Recorded()) Out += (Out.empty() ? "" : " ") + (R.Params.empty() ? "-" : R.Params[0]);
    return Out;
  }
  void Run(const std::string& Script, TGameObject* Sender = nullptr) { ScriptObject->RunScript(Sender, Script); }
  bool Logged(const std::string& Text) { return Capture.Text().find(Text) != std::string::npos; }

  TTempFolder Folder{"zarn_script_"};
  TLogCapture Capture{Folder};
};
