// The main of the test programs that run on a real X server: it starts a private Xvfb on a free display,
// points DISPLAY at it, runs the tests on Qt's xcb platform and stops the server at the end. A server that
// cannot be found or started fails the program; nothing is skipped. The server dies with this process even when
// it crashes or is killed (the parent-death signal), so no server outlives a run.
//
// Nothing changes pixels by a timer while a test compares two grabs of a window: text cursors do not blink and
// hint windows are not shown (a widget's toolTip() still says what it would show).
#include <QApplication>
#include <QEvent>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

// One Xvfb process; the display number is read from the pipe that -displayfd writes it to once the server
// accepts connections.
class TXvfb {
  pid_t FPid = -1;
  std::string FDisplay;
  std::string FError;
  std::string FLog;  // the server's messages, shown when it fails

 public:
  bool Start() {
    int Pipe[2];
    if (pipe2(Pipe, O_CLOEXEC) != 0) return Fail(std::string("pipe: ") + std::strerror(errno));
    char LogName[] = "/tmp/nv-xvfb-XXXXXX";
    int Log = mkostemp(LogName, O_CLOEXEC);
    if (Log >= 0) FLog = LogName;
    pid_t Parent = getpid();
    FPid = fork();
    if (FPid < 0) return Fail(std::string("fork: ") + std::strerror(errno));
    if (FPid == 0) {
      // Only async-signal-safe calls until exec.
      prctl(PR_SET_PDEATHSIG, SIGKILL);
      if (getppid() != Parent) _exit(127);
      int Fd = dup(Pipe[1]);  // without close-on-exec: the server inherits it
      if (Log >= 0) {
        dup2(Log, STDOUT_FILENO);
        dup2(Log, STDERR_FILENO);
      }
      char FdText[16];
      std::snprintf(FdText, sizeof FdText, "%d", Fd);
      // 24 bits a pixel, so that what is grabbed is what was painted; no TCP listener, no reset when the last
      // client goes.
      execlp("Xvfb", "Xvfb", "-displayfd", FdText, "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
             "-noreset", static_cast<char*>(nullptr));
      _exit(127);
    }
    close(Pipe[1]);
    if (Log >= 0) close(Log);
    std::string Number;
    // A generous bound for a loaded machine; a server that starts normally answers within a fraction of it.
    const int TimeoutMs = 30000;
    for (;;) {
      pollfd P{Pipe[0], POLLIN, 0};
      int N = poll(&P, 1, TimeoutMs);
      if (N < 0 && errno == EINTR) continue;
      if (N <= 0) {
        close(Pipe[0]);
        return Fail("Xvfb did not report a display within 30 seconds");
      }
      char Buffer[32];
      ssize_t Got = read(Pipe[0], Buffer, sizeof Buffer);
      if (Got < 0 && errno == EINTR) continue;
      if (Got <= 0) break;
      Number.append(Buffer, static_cast<size_t>(Got));
      if (Number.find('\n') != std::string::npos) break;
    }
    close(Pipe[0]);
    while (!Number.empty() && (Number.back() == '\n' || Number.back() == '\r')) Number.pop_back();
    if (Number.empty() || Number.find_first_not_of("0123456789") != std::string::npos)
      return Fail("Xvfb exited before it reported a display (is the package xvfb installed?)");
    FDisplay = ":" + Number;
    return true;
  }

  void Stop() {
    if (FPid <= 0) return;
    kill(FPid, SIGTERM);
    // A server that does not end within five seconds of SIGTERM (a loaded machine, a wedged server) is
    // killed, so that stopping it can never hang the test program.
    int Status = 0;
    bool Ended = false;
    for (int I = 0; I < 500 && !Ended; ++I) {
      pid_t R = waitpid(FPid, &Status, WNOHANG);
      if (R == FPid || (R < 0 && errno != EINTR)) Ended = true;
      else if (R == 0) poll(nullptr, 0, 10);
    }
    if (!Ended) {
      kill(FPid, SIGKILL);
      while (waitpid(FPid, &Status, 0) < 0 && errno == EINTR) {
      }
    }
    FPid = -1;
  }

  ~TXvfb() {
    Stop();
    if (!FLog.empty()) unlink(FLog.c_str());
  }

  const std::string& Display() const { return FDisplay; }

  std::string Error() const {
    std::string Text = FError;
    if (FILE* F = FLog.empty() ? nullptr : std::fopen(FLog.c_str(), "r")) {
      char Line[512];
      std::string Messages;
      while (std::fgets(Line, sizeof Line, F) && Messages.size() < 4000) Messages += Line;
      std::fclose(F);
      if (!Messages.empty()) Text += "\nXvfb said:\n" + Messages;
    }
    return Text;
  }

 private:
  bool Fail(std::string Message) {
    FError = std::move(Message);
    Stop();
    return false;
  }
};

class TNoToolTips : public QObject {
 public:
  bool eventFilter(QObject*, QEvent* Event) override { return Event->type() == QEvent::ToolTip; }
};

bool ListingOnly(int argc, char** argv) {
  for (int I = 1; I < argc; ++I)
    if (std::strcmp(argv[I], "--gtest_list_tests") == 0) return true;
  return false;
}

}  // namespace

// The xcb platform asks D-Bus about the accessibility bus at start-up, and libdbus keeps an allocation for the
// life of the process, which LeakSanitizer would report at exit (a build with -DNV_SANITIZE=ON reads this).
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // Listing the tests (CTest's discovery does) needs no server.
  if (ListingOnly(argc, argv)) return RUN_ALL_TESTS();
  int Result = 1;
  {
    TXvfb Server;
    if (!Server.Start()) {
      std::fprintf(stderr, "FAILED: no X server for the tests: %s\n", Server.Error().c_str());
      return 1;
    }
    setenv("DISPLAY", Server.Display().c_str(), 1);
    // The private server has no access control; a cookie file of the user's own session must not be offered.
    unsetenv("XAUTHORITY");
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    {
      QApplication App(argc, argv);
      QApplication::setCursorFlashTime(0);
      TNoToolTips NoToolTips;
      App.installEventFilter(&NoToolTips);
      Result = RUN_ALL_TESTS();
    }
    Server.Stop();
  }
  return Result;
}
