// A recording in-place editor for the grid's editing tests: a QLineEdit that answers the editor messages,
// logs them in order and can be told to reject the input or to fail while loading or saving. Installed as the
// editor class of string cells for the life of a fixture (the previous factory comes back afterwards), so that
// the grid's editing path is tested against the message protocol alone.
#pragma once

#include <QLineEdit>

#include <cstdint>
#include <string>
#include <vector>

#include "cells/NvEditClasses.h"
#include "editors/NvEditMessages.h"
#include "model/NvCell.h"
#include "platform/Exceptions.h"

namespace nv::test {

class TRecordingEdit : public QLineEdit {
 public:
  static inline std::vector<uint32_t> Log;
  static inline int Made = 0;
  static inline int ValidateAnswer = 0;
  static inline bool FailLoad = false;
  static inline bool FailSave = false;
  TNvLayout LastLayout{};
  TColor LastErrorColor = 0;

  TRecordingEdit() {
    ++Made;
    setFrame(false);
  }

  bool event(QEvent* E) override {
    const int T = E->type();
    if (T == int(NvLayout)) {
      Log.push_back(NvLayout);
      LastLayout = *static_cast<TNvLayoutMessage*>(E)->Layout;
      return true;
    }
    if (T != int(NvLoadCell) && T != int(NvSaveCell) && T != int(NvValidate)) return QLineEdit::event(E);
    auto* M = static_cast<TNvCellMessage*>(E);
    Log.push_back(M->Msg);
    if (T == int(NvLoadCell)) {
      if (FailLoad) throw EConvertError("The editor cannot show this cell.");
      setText(QString::fromStdString(M->Cell->GetString()));
      LastErrorColor = M->ErrorColor;
    } else if (T == int(NvValidate)) {
      M->Result = ValidateAnswer;
    } else {
      if (FailSave) throw EConvertError("The editor cannot store this text.");
      M->Cell->SetString(text().toStdString());
    }
    return true;
  }

  static void* Create(void*) { return new TRecordingEdit; }
  static void Reset() {
    Log.clear();
    Made = 0;
    ValidateAnswer = 0;
    FailLoad = FailSave = false;
  }
};

// Makes TRecordingEdit the editor of string cells (editor index 0) while it lives.
struct TRecordingEditInstall {
  void* (*Previous)(void*);
  TRecordingEditInstall() : Previous(NvMaskEditClass()->CreateEditor) {
    TRecordingEdit::Reset();
    NvMaskEditClass()->CreateEditor = &TRecordingEdit::Create;
  }
  ~TRecordingEditInstall() { NvMaskEditClass()->CreateEditor = Previous; }
};

}  // namespace nv::test
