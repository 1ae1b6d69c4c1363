// Pixel checks of incremental painting in a real window. The test programs of this folder run on the xcb
// platform against a private Xvfb (tests/support/X11TestMain.cpp), where the backing store really blits scrolled
// pixels and only the regions a widget asks for are painted again; the offscreen platform repaints more and so
// hides faults of incremental painting.
//
// The one check a step needs:
//
//   ASSERT_TRUE(ShowAndWait(Window));                     // once: a top-level window, exposed and active
//   TMouse{Pane}.Drag(From, To);                          // any step (QTest input, a model change, ...)
//   EXPECT_TRUE(ShowsFullRepaint(Window, "drag to C4"));  // ... then this
//
// TMouse sends a gesture either as the platform delivers events, with the due paints run after each, or as a
// burst handled before any paint (itBurst): faults that depend on when a paint runs show in one of the two.
//
// ShowsFullRepaint runs the paints that are due, grabs what the X server shows in the window, repaints the whole
// window (every widget of it) and grabs again. The two images must be equal pixel for pixel; otherwise the
// result names the step, the count and the bounding box of the differing pixels and the widgets under it, and
// writes the shown, the repainted and a difference image (and an enlarged pair of the differing part) into
// x11-failures/ of the working folder (CTest's: the build's tests/). As the full repaint leaves the screen right,
// every step starts from a clean window, so a fault is reported once, at the step that made it. Nothing may
// change the state by a timer between the two grabs: a test that holds the button outside a pane stops the grid's
// auto-scroll timer and ticks it itself (QMetaObject::invokeMethod(Grid.GetTimer(), "timeout")).
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <cctype>
#include <cstdlib>
#include <string>

namespace nv::test {

// A file of the repository's examples folder: from NV_SOURCE_DIR, else from the tree this header is in.
inline std::string ExampleFile(const char* Name) {
  if (const char* Source = std::getenv("NV_SOURCE_DIR")) return std::string(Source) + "/examples/" + Name;
  std::string Here = __FILE__;
  return Here.substr(0, Here.rfind("/tests/")) + "/examples/" + Name;
}

// Runs what is due: posted update requests (Qt paints and flushes the backing store there) and what the X
// server has sent (exposures). The grab that follows is a round trip, so the server has drawn what was sent.
inline void SettlePaints() {
  for (int I = 0; I < 3; ++I) {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
  }
}

// Shows Window as a top-level window and waits until the server shows it and it has the focus (no window
// manager runs, so the window activates itself).
inline ::testing::AssertionResult ShowAndWait(QWidget& Window) {
  Window.show();
  if (!QTest::qWaitForWindowExposed(&Window)) return ::testing::AssertionFailure() << "the window was never exposed";
  Window.activateWindow();
  if (!QTest::qWaitForWindowActive(&Window)) return ::testing::AssertionFailure() << "the window never became active";
  SettlePaints();
  return ::testing::AssertionSuccess();
}

// What the X server shows in Window's top-level window, in the window's logical pixels.
inline QImage ScreenImage(const QWidget& Window) {
  const QWidget* Top = Window.window();
  QScreen* Screen = Top->screen();
  if (!Screen) return {};
  return Screen->grabWindow(Top->winId()).toImage().convertToFormat(QImage::Format_RGB32);
}

// A point of W (a pane, a scroll bar) in its top-level window's coordinates, for QTest's QWindow overloads,
// which deliver input as the platform would (grabs, focus, double-click detection).
inline QPoint WindowPoint(const QWidget* W, QPoint P) { return W->mapTo(W->window(), P); }

// How the events of a mouse gesture reach the widget.
enum TInputTiming {
  // As the platform delivers each event, running what falls due after it (the paints among it): each step is
  // painted before the next arrives.
  itPaintBetween,
  // Straight to the widget: the press and the moves are handled before any paint, as when the X server
  // delivers them together; the paints that fell due run before the release comes.
  itBurst,
};

// A mouse gesture with the left button over W (a pane, a scroll bar), in W's coordinates.
struct TMouse {
  QWidget* W;
  TInputTiming Timing = itPaintBetween;
  Qt::KeyboardModifiers Modifiers = {};

  void Press(QPoint P) const {
    if (Timing == itBurst) QTest::mousePress(W, Qt::LeftButton, Modifiers, P);
    else QTest::mousePress(W->window()->windowHandle(), Qt::LeftButton, Modifiers, WindowPoint(W, P));
  }
  void Move(QPoint P) const {
    if (Timing == itBurst) QTest::mouseMove(W, P);
    else QTest::mouseMove(W->window()->windowHandle(), WindowPoint(W, P));
  }
  void Release(QPoint P) const {
    if (Timing == itBurst) QTest::mouseRelease(W, Qt::LeftButton, Modifiers, P);
    else QTest::mouseRelease(W->window()->windowHandle(), Qt::LeftButton, Modifiers, WindowPoint(W, P));
  }
  // Press at From, Steps equal moves to To, release at To.
  void Drag(QPoint From, QPoint To, int Steps = 4) const {
    Press(From);
    for (int I = 1; I <= Steps; ++I) Move(From + (To - From) * I / Steps);
    if (Timing == itBurst) SettlePaints();
    Release(To);
  }
  void Click(QPoint P) const {
    Press(P);
    Release(P);
  }
};

// The differing pixels of two images of one size: their count, bounding box and a picture of them (differing
// pixels red over a pale copy of A).
struct TPixelDiff {
  int64_t Count = 0;
  QRect Bounds;
  QImage Picture;
};

inline TPixelDiff DiffImages(const QImage& A, const QImage& B) {
  TPixelDiff D;
  D.Picture = QImage(A.size(), QImage::Format_RGB32);
  for (int Y = 0; Y < A.height(); ++Y) {
    const QRgb* RowA = reinterpret_cast<const QRgb*>(A.constScanLine(Y));
    const QRgb* RowB = reinterpret_cast<const QRgb*>(B.constScanLine(Y));
    QRgb* Out = reinterpret_cast<QRgb*>(D.Picture.scanLine(Y));
    for (int X = 0; X < A.width(); ++X) {
      if ((RowA[X] & 0xFFFFFF) != (RowB[X] & 0xFFFFFF)) {
        ++D.Count;
        D.Bounds |= QRect(X, Y, 1, 1);
        Out[X] = qRgb(255, 0, 0);
      } else {
        int G = 192 + qGray(RowA[X]) / 4;
        Out[X] = qRgb(G, G, G);
      }
    }
  }
  return D;
}

// The named widgets of Window whose area holds part of R (window coordinates), innermost names as Qt gives them.
inline std::string WidgetsUnder(const QWidget& Window, const QRect& R) {
  std::string Names;
  for (const QWidget* W : Window.window()->findChildren<QWidget*>()) {
    if (W->objectName().isEmpty() || !W->isVisible()) continue;
    QRect Area(W->mapTo(W->window(), QPoint(0, 0)), W->size());
    if (!Area.intersects(R)) continue;
    if (!Names.empty()) Names += ", ";
    Names += W->objectName().toStdString();
  }
  return Names.empty() ? "none" : Names;
}

// A file name made of the running test's name and the step.
inline std::string FailureFileStem(const std::string& Step) {
  std::string Name;
  if (const auto* Info = ::testing::UnitTest::GetInstance()->current_test_info())
    Name = std::string(Info->test_suite_name()) + "." + Info->name() + "-";
  Name += Step;
  for (char& C : Name)
    if (!(std::isalnum(static_cast<unsigned char>(C)) || C == '.' || C == '-' || C == '_')) C = '_';
  return Name;
}

// After a step: what the window shows equals a full repaint of the same state (see the top of this file).
inline ::testing::AssertionResult ShowsFullRepaint(QWidget& Window, const std::string& Step) {
  QWidget* Top = Window.window();
  SettlePaints();
  QImage Shown = ScreenImage(*Top);
  // A repaint of the top-level widget alone leaves its opaque children (the panes) as they are.
  Top->update();
  for (QWidget* W : Top->findChildren<QWidget*>()) W->update();
  SettlePaints();
  QImage Repainted = ScreenImage(*Top);
  if (Shown.isNull() || Repainted.isNull() || Shown.size() != Repainted.size())
    return ::testing::AssertionFailure() << Step << ": the window could not be grabbed";
  TPixelDiff D = DiffImages(Shown, Repainted);
  if (D.Count == 0) return ::testing::AssertionSuccess();
  QDir().mkpath("x11-failures");
  std::string Stem = "x11-failures/" + FailureFileStem(Step);
  Shown.save(QString::fromStdString(Stem + "-shown.png"));
  Repainted.save(QString::fromStdString(Stem + "-repainted.png"));
  D.Picture.save(QString::fromStdString(Stem + "-diff.png"));
  // The differing part enlarged, shown on the left and repainted on the right, when it is small enough to see.
  QRect Near = D.Bounds.adjusted(-16, -16, 16, 16) & Shown.rect();
  if (Near.width() <= 160 && Near.height() <= 160) {
    const int Zoom = 6;
    QImage Pair(Near.width() * 2 * Zoom + Zoom, Near.height() * Zoom, QImage::Format_RGB32);
    Pair.fill(Qt::magenta);
    for (int Y = 0; Y < Pair.height(); ++Y)
      for (int X = 0; X < Near.width() * Zoom; ++X) {
        QPoint P = Near.topLeft() + QPoint(X / Zoom, Y / Zoom);
        Pair.setPixel(X, Y, Shown.pixel(P));
        Pair.setPixel(X + Near.width() * Zoom + Zoom, Y, Repainted.pixel(P));
      }
    Pair.save(QString::fromStdString(Stem + "-near.png"));
  }
  const QRect& B = D.Bounds;
  return ::testing::AssertionFailure()
         << Step << ": " << D.Count << " pixels differ from a full repaint, within (" << B.left() << ", " << B.top()
         << ") - (" << B.right() + 1 << ", " << B.bottom() + 1 << ") of the window, over: "
         << WidgetsUnder(*Top, B) << "; images in " << QDir::currentPath().toStdString() << "/" << Stem << "-*.png";
}

}  // namespace nv::test
