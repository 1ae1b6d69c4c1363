// The start-up registrations of the cell layer: the built-in cell classes, their in-place editor classes and
// their display formats, in the order that fixes the registry's class indexes, editor positions and format
// positions (all three are stored in files by position):
//
//   index  class         editors                                         formats
//   0      TNvCString    TNvMaskEdit, TNvMemo, TNvPickEdit, TNvRichEdit  ""
//   1      TNvCStrings   TNvMemo, TNvPickEdit, TNvRichEdit, TNvListBox   -
//   2      TNvCInteger   TNvNumEdit, TNvSpinNumEdit                      "0"
//   3      TNvCDouble    TNvNumEdit, TNvSpinNumEdit                      "0.00", "#,##0", "#,##0.00", "0%", "0.00%"
//   4      TNvCCurrency  TNvNumEdit, TNvSpinNumEdit                      "0.00"
//   5      TNvCDateTime  TNvDateEdit, TNvTimeEdit                        "DD.MM.YY"
//   6      TNvCBoolean   -                                               -
//   7      TNvCPicture   -                                               -
#pragma once

namespace nv {

class TNvManager;

// Makes the registrations above on Manager, in the library's start-up order: the single-line editors first
// (they fix the first class indexes), then the cell classes with their formats, then the other editors.
void NvRegisterBuiltIns(TNvManager& Manager);

// Installs NvRegisterBuiltIns as the registrations that NvManager() makes on every new registry. It runs by
// itself when the runtime library, or a program that names any cell class, is loaded. A program linked with
// the static layers that never names a cell class calls it before its first NvManager(); calling it again
// does no harm.
void NvCellsInitialize();

}  // namespace nv
