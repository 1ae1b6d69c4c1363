// Shared by the interchange tests: a scratch folder, files, and the Python that writes and reads workbooks
// as other programs do.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "cells/NvCellRegistry.h"

namespace nv::test {

inline std::string SourceDir() {
  if (const char* Source = std::getenv("NV_SOURCE_DIR")) return Source;
  return std::filesystem::path(__FILE__).parent_path().parent_path().parent_path().string();
}

inline std::string ScriptPath(const std::string& Name) { return SourceDir() + "/tests/interchange/scripts/" + Name; }

// Debian's interpreter, which has the packages the set-up script installs; another python3 on the path may
// lack them.
inline std::string Python() {
  return std::filesystem::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
}

// Runs a command and returns its standard output; the test fails when the command does (a missing Python
// module included).
inline std::string RunCommand(const std::string& Command) {
  std::string Output;
  FILE* Pipe = popen((Command + " 2>&1").c_str(), "r");
  if (!Pipe) {
    ADD_FAILURE() << "cannot run " << Command;
    return Output;
  }
  char Buffer[4096];
  size_t N;
  while ((N = fread(Buffer, 1, sizeof Buffer, Pipe)) > 0) Output.append(Buffer, N);
  int Status = pclose(Pipe);
  EXPECT_EQ(Status, 0) << Command << " failed:\n" << Output;
  return Output;
}

inline std::string ReadFile(const std::string& Name) {
  std::ifstream F(Name, std::ios::binary);
  std::stringstream S;
  S << F.rdbuf();
  return S.str();
}

inline void WriteFile(const std::string& Name, const std::string& Bytes) {
  std::ofstream F(Name, std::ios::binary);
  F << Bytes;
}

class ScratchFixture : public ::testing::Test {
 protected:
  std::filesystem::path Dir;
  void SetUp() override {
    NvCellsInitialize();
    const auto* Info = ::testing::UnitTest::GetInstance()->current_test_info();
    Dir = std::filesystem::temp_directory_path() /
          ("nv-interchange-" + std::to_string(::getpid()) + "-" + Info->test_suite_name() + "-" + Info->name());
    std::filesystem::remove_all(Dir);
    std::filesystem::create_directories(Dir);
  }
  void TearDown() override { std::filesystem::remove_all(Dir); }
  std::string PathOf(const std::string& Name) const { return (Dir / Name).string(); }
};

}  // namespace nv::test
