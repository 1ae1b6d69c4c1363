// The start of Qt in the programs of apps/ (with NvCommandLine.h): Qt's notes about the environment (no XDG
// runtime folder on a bare machine, the platform plugin's attempts and limits) are no concern of a command-line user, and a
// display that cannot be opened becomes the program's own one-line error (exit 1) instead of Qt's abort.
// Everything else Qt says passes through.
#pragma once

#include <QtGlobal>
#include <QString>

#include <cstdio>
#include <cstdlib>

namespace nv::cli {

namespace detail {
inline const char* QtStartName = "";
inline bool QtStarting = false;
}  // namespace detail

// Call before the QApplication is made, and EndQtStart once it exists.
inline void BeginQtStart(const char* Name) {
  detail::QtStartName = Name;
  detail::QtStarting = true;
  qInstallMessageHandler([](QtMsgType Type, const QMessageLogContext& Context, const QString& Message) {
    if (Message.startsWith("QStandardPaths: XDG_RUNTIME_DIR not set")) return;
    // The offscreen platform's note on every shown window.
    if (Message.startsWith("This plugin does not support")) return;
    if (detail::QtStarting) {
      if (Type == QtFatalMsg) {
        std::fprintf(stderr,
                     "%s: the display cannot be opened (%s); run it in a desktop session, under xvfb-run, or "
                     "headless (see --help).\n",
                     detail::QtStartName, qgetenv("DISPLAY").isEmpty() ? "no platform plugin could start"
                                                                        : "DISPLAY does not answer");
        std::fflush(stderr);
        std::_Exit(1);
      }
      if (Context.category && QByteArray(Context.category).startsWith("qt.qpa")) return;
    }
    std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(Type, Context, Message)));
    if (Type == QtFatalMsg) std::abort();
  });
}

inline void EndQtStart() { detail::QtStarting = false; }

}  // namespace nv::cli
