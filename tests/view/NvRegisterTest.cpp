/*
 * Runs Register against a host that turns each call into one line of text, then compares the
 * complete log with the expected one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/DesignHost.h"
#include "view/NvRegister.h"

using namespace nv;

namespace {

// A design host that writes down what it is asked to register.
class TRecordingHost : public IDesignHost {
 public:
  std::vector<std::string> Log;
  void RegisterComponents(const std::string& Page, const std::vector<std::string>& ClassNames) override {
    std::string Line = "components " + Page + ":";
    // Each name brings its own leading space, so an empty list would leave the line ending at the
    // colon.
    for (const auto& N : ClassNames) Line += " " + N;
    Log.push_back(Line);
  }
  void RegisterPropertyEditor(const std::string& Type, const std::string& Class, const std::string& Name,
                              const std::string& Editor) override {
    Log.push_back("property " + Type + " " + Class + "." + Name + " " + Editor);
  }
  void RegisterComponentEditor(const std::string& Class, const std::string& Editor) override {
    Log.push_back("component editor " + Class + " " + Editor);
  }
};

TEST(Register, PutsTheThreeComponentsOnTheirPageInOrder) {
  TRecordingHost Host;
  Register(Host);
  // The single expected entry also requires that no property or component editor is registered,
  // since either call would add a line.
  EXPECT_EQ(Host.Log, (std::vector<std::string>{"components NvGrids: TNvSheet TNvStyler TNvGrid"}));
}

}  // namespace
