// The command-line convention that every program of apps/ follows, in one place:
//
//   --help, -h     the usage text on standard output, exit 0
//   --version      "PROGRAM (NvGrids) VERSION" on standard output, exit 0
//   usage errors   "PROGRAM: what is wrong" and a pointer to --help on standard error, exit 2
//   run-time errors "PROGRAM: what failed" on standard error, exit 1
//
// Header only: each program is one source file, and the helper is a handful of lines.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>

#ifndef NV_VERSION
#define NV_VERSION "0.1"
#endif

namespace nv::cli {

constexpr int ExitUsage = 2;
constexpr int ExitFailure = 1;

class TCommandLine {
  const char* FName;
  const char* FUsage;
  int FArgc;
  char** FArgv;
  int FIndex = 0;  // the argument Next returned last

 public:
  // Answers --help and --version at once, wherever they stand, before anything else is looked at.
  TCommandLine(const char* Name, const char* Usage, int Argc, char** Argv)
      : FName(Name), FUsage(Usage), FArgc(Argc), FArgv(Argv) {
    for (int I = 1; I < Argc; ++I) {
      if (!std::strcmp(Argv[I], "--")) break;
      if (!std::strcmp(Argv[I], "--help") || !std::strcmp(Argv[I], "-h")) {
        std::fputs(Usage, stdout);
        std::exit(0);
      }
      if (!std::strcmp(Argv[I], "--version")) {
        std::printf("%s (NvGrids) %s\n", Name, NV_VERSION);
        std::exit(0);
      }
    }
  }

  const char* Name() const { return FName; }

  // The next argument, false at the end.
  bool Next(std::string& Argument) {
    if (FIndex + 1 >= FArgc) return false;
    Argument = FArgv[++FIndex];
    return true;
  }
  // The value of the option Next returned last.
  std::string Value() {
    if (FIndex + 1 >= FArgc) UsageError(std::string(FArgv[FIndex]) + " needs a value.");
    return FArgv[++FIndex];
  }
  // A whole number from Min to Max, else a usage error that names What.
  int32_t Number(const std::string& Text, const std::string& What, int32_t Min, int32_t Max) const {
    try {
      size_t Used = 0;
      long long V = std::stoll(Text, &Used);
      if (Used == Text.size() && V >= Min && V <= Max) return static_cast<int32_t>(V);
    } catch (const std::exception&) {
    }
    UsageError(What + " must be a whole number from " + std::to_string(Min) + " to " + std::to_string(Max) +
               ", not \"" + Text + "\".");
  }
  int32_t NumberValue(const std::string& What, int32_t Min, int32_t Max) { return Number(Value(), What, Min, Max); }

  [[noreturn]] void UsageError(const std::string& Message) const {
    std::fflush(stdout);
    std::fprintf(stderr, "%s: %s\nTry \"%s --help\".\n", FName, Message.c_str(), FName);
    std::exit(ExitUsage);
  }
  [[noreturn]] void UnknownOption(const std::string& Option) const {
    UsageError("unknown option \"" + Option + "\".");
  }
  [[noreturn]] void Failure(const std::string& Message) const {
    std::fflush(stdout);
    std::fprintf(stderr, "%s: %s\n", FName, Message.c_str());
    std::exit(ExitFailure);
  }
};

// Window programs: without a display Qt aborts with its own message. A program that only draws into a file
// (Headless) always runs on the offscreen platform, which needs no display and draws the same everywhere; one
// that opens a window says what is missing and how to run it headless. A platform the user chose
// (QT_QPA_PLATFORM) is left alone.
inline void PrepareDisplay(const TCommandLine& Line, bool Headless, const char* HeadlessHint) {
  if (std::getenv("QT_QPA_PLATFORM")) return;
  if (Headless) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    return;
  }
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
    Line.Failure(std::string("no display to open a window on (neither DISPLAY nor WAYLAND_DISPLAY is set); run it "
                             "in a desktop session or under xvfb-run, or headless with ") +
                 HeadlessHint + ".");
}

}  // namespace nv::cli
