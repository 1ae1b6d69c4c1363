// The programs of apps/ as a user meets them on a terminal: one convention for all of them (--help and
// --version on standard output with exit 0, usage errors with exit 2, run-time errors with exit 1 and one line
// on standard error), run without a display as on a server or in CI.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// The test programs live in <build>/tests, the programs in <build>/apps.
fs::path Apps() { return fs::canonical("/proc/self/exe").parent_path().parent_path() / "apps"; }

std::string Examples() {
  if (const char* Source = std::getenv("NV_SOURCE_DIR")) return std::string(Source) + "/examples/";
  std::string Here = __FILE__;
  return Here.substr(0, Here.rfind("/tests/")) + "/examples/";
}

std::string ReadAll(const fs::path& File) {
  std::ifstream In(File);
  std::stringstream S;
  S << In.rdbuf();
  return S.str();
}

struct TRun {
  int Exit = -1;
  std::string Out, Err;
};

class CommandLineTest : public ::testing::Test {
 protected:
  fs::path Dir;
  void SetUp() override {
    Dir = fs::temp_directory_path() / ("nv-cli-test-" + std::to_string(getpid()));
    fs::remove_all(Dir);
    fs::create_directories(Dir);
  }
  void TearDown() override { fs::remove_all(Dir); }

  // Runs a program of apps/ in Dir without any display, with $EX standing for the examples folder.
  TRun Run(const std::string& Program, std::string Args) {
    for (size_t At; (At = Args.find("$EX")) != std::string::npos;) Args.replace(At, 3, Examples());
    std::string Command = "cd " + Dir.string() + " && env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM " +
                          (Apps() / Program).string() + " " + Args + " >out.txt 2>err.txt";
    int Status = std::system(Command.c_str());
    TRun R;
    R.Exit = WIFEXITED(Status) ? WEXITSTATUS(Status) : 128 + WTERMSIG(Status);
    R.Out = ReadAll(Dir / "out.txt");
    R.Err = ReadAll(Dir / "err.txt");
    return R;
  }
};

struct TCase {
  const char* Program;
  const char* Args;
  int Exit;
  const char* Out;  // a regular expression the whole standard output matches
  const char* Err;  // likewise the standard error
};

const char* const Programs[] = {"nvview", "nvdemo", "nvfprint", "nvfdump", "nvfexamples", "nvfconvert"};

TEST_F(CommandLineTest, EveryProgramAnswersHelpVersionAndUnknownOptionsAlike) {
  for (const char* Program : Programs) {
    SCOPED_TRACE(Program);
    const std::string P = Program;
    TRun Help = Run(P, "--help");
    EXPECT_EQ(Help.Exit, 0);
    EXPECT_EQ(Help.Out.rfind("Usage: " + P + " ", 0), 0u) << Help.Out;
    EXPECT_NE(Help.Out.find("--version"), std::string::npos);
    EXPECT_EQ(Help.Err, "");
    TRun Version = Run(P, "--version");
    EXPECT_EQ(Version.Exit, 0);
    EXPECT_TRUE(std::regex_match(Version.Out, std::regex(P + " \\(NvGrids\\) [0-9.]+\n"))) << Version.Out;
    EXPECT_EQ(Version.Err, "");
    TRun Unknown = Run(P, "--no-such-option");
    EXPECT_EQ(Unknown.Exit, 2);
    EXPECT_EQ(Unknown.Out, "");
    EXPECT_EQ(Unknown.Err, P + ": unknown option \"--no-such-option\".\nTry \"" + P + " --help\".\n");
  }
  // --help wins wherever it stands, and is never taken for a file or folder.
  EXPECT_EQ(Run("nvfexamples", "--help").Exit, 0);
  EXPECT_FALSE(fs::exists(Dir / "--help"));
  EXPECT_FALSE(fs::exists(Dir / "invoice.nvf"));
}

TEST_F(CommandLineTest, UsageAndRunTimeErrors) {
  const TCase Cases[] = {
      // Window programs without a display say what is missing and how to run headless.
      {"nvview", "$EXinvoice.nvf", 1, "", "nvview: no display .*--screenshot OUT\\.png\\.\n"},
      {"nvdemo", "", 1, "", "nvdemo: no display .*--screenshot FILE\\.png.*\n"},
      {"nvview", "--zoom 700", 2, "", "nvview: the zoom must be a whole number from 25 to 500, not \"700\"\\.\n.*\n"},
      {"nvview", "--screenshot shot.png missing.nvf", 1, "", "nvview: missing\\.nvf: Cannot open file .*\n"},
      {"nvview", "a.nvf b.nvf", 2, "", "nvview: only one file .*\n.*\n"},
      {"nvdemo", "--screenshot", 2, "", "nvdemo: --screenshot needs a value\\.\n.*\n"},
      // Options are checked before any file is read.
      {"nvfdump", "--bogus missing.nvf", 2, "", "nvfdump: unknown option \"--bogus\"\\.\n.*\n"},
      {"nvfdump", "", 2, "", "nvfdump: no file given\\.\n.*\n"},
      {"nvfdump", ".", 1, "", "nvfdump: \\.: Cannot open file \"\\.\": it is a folder\\.\n"},
      {"nvfprint", "$EXinvoice.nvf -o out.png --dpi 300", 2, "",
       "nvfprint: --dpi applies to PDF output only, not to \"out\\.png\"\\.\n.*\n"},
      {"nvfprint", "$EXinvoice.nvf -o out.pdf --zoom 200", 2, "",
       "nvfprint: --zoom applies to PNG output only, not to \"out\\.pdf\"\\.\n.*\n"},
      {"nvfprint", "$EXinvoice.nvf -o out.pdf --paper B5", 2, "", "nvfprint: unknown paper \"B5\".*\n.*\n"},
      {"nvfprint", "$EXinvoice.nvf", 2, "", "nvfprint: no output given .*\n.*\n"},
      // Run-time errors: one line, and nothing Qt says about the machine before it.
      {"nvfprint", "missing.nvf -o out.pdf", 1, "", "nvfprint: missing\\.nvf: Cannot open file .*\n"},
      {"nvfprint", "$EXinvoice.nvf -o out.pdf --margins 5000", 1, "",
       "nvfprint: the margins 5000,5000,5000,5000 leave no printable area on a 793 x 1122 page .*\n"},
      {"nvfprint", "$EXinvoice.nvf -o out.pdf --pages 3", 1, "", "nvfprint: the sheet has 1 page; there is no page 3\\.\n"},
      {"nvfprint", "$EXinvoice.nvf -o out.pdf", 0, "out\\.pdf: page 1 of 1\n", ""},
      {"nvfprint", "$EXinvoice.nvf -o out.pdf --paper a3 --landscape --dpi 96", 0, "out\\.pdf: page 1 of 1\n", ""},
      {"nvfprint", "$EXinvoice.nvf -o out.png --zoom 50 --max-pixels 4000", 0, "out\\.png: [0-9]+ x [0-9]+ pixels at 50 %\n",
       ""},
      {"nvfprint", "$EXinvoice.nvf -o out.png --max-pixels 10", 1, "", "nvfprint: the image would be .*\n"},
      {"nvfexamples", "one two", 2, "", "nvfexamples: only one folder .*\n.*\n"},
      {"nvfconvert", "$EXinvoice.nvf out.xlsx --raw", 2, "", "nvfconvert: --raw applies to writing CSV or TSV.*\n.*\n"},
      {"nvfconvert", "missing.csv out.nvf", 1, "", "nvfconvert: missing\\.csv: .*\n"},
      {"nvfconvert", "$EXinvoice.nvf out.csv --lf", 0, "", ""},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(std::string(C.Program) + " " + C.Args);
    TRun R = Run(C.Program, C.Args);
    EXPECT_EQ(R.Exit, C.Exit);
    EXPECT_TRUE(std::regex_match(R.Out, std::regex(C.Out))) << R.Out;
    EXPECT_TRUE(std::regex_match(R.Err, std::regex(C.Err))) << R.Err;
  }
  // Margins without a printable area write no file.
  EXPECT_EQ(Run("nvfprint", "$EXinvoice.nvf -o none.pdf --margins 5000").Exit, 1);
  EXPECT_FALSE(fs::exists(Dir / "none.pdf"));
}

TEST_F(CommandLineTest, HeadlessPicturesNeedNoDisplay) {
  TRun View = Run("nvview", "--zoom 150 --print-layout --screenshot view.png $EXtimesheet.nvf");
  EXPECT_EQ(View.Exit, 0) << View.Err;
  EXPECT_EQ(View.Err, "");
  EXPECT_GT(fs::file_size(Dir / "view.png"), 0u);
  TRun Demo = Run("nvdemo", "--screenshot demo.png");
  EXPECT_EQ(Demo.Exit, 0) << Demo.Err;
  EXPECT_EQ(Demo.Err, "");
  EXPECT_GT(fs::file_size(Dir / "demo.png"), 0u);
}

}  // namespace
