// NvGrids: everything a program needs to build, format, save, print and show sheets.
//
//   the sheet model   TNvSheet, its sections, rows and cells, the property model, merged areas
//   styles            TNvStyler, TNvStyle and the base styles
//   ranges            TNvRange, and TNvSelection of a grid pane
//   cells             the typed cell classes (strings, numbers, currency, dates, Booleans, pictures, lists)
//   formats           FormatFloat, FormatDateTime, FormatMaskText and the edit-mask engine, FormatSettings
//   platform          TPoint, TRect, TColor, TFont, TVariant, streams, exceptions
//   the grid          TNvGrid, the widget, and its panes (TNvView)
//   Qt types          QString, QVariant, QDateTime, QColor, QFont, QRect forms of the everyday calls, and
//                     TNvSheetModel, a sheet section as a Qt item model
//
// Link NvGrids::NvG (CMake) or NvGrids (pkg-config).
#pragma once

#include "NvCells.h"
#include "NvLists.h"
#include "NvStream.h"
#include "model/NvCell.h"
#include "model/NvManager.h"
#include "model/NvPersistent.h"
#include "model/NvRange.h"
#include "model/NvSection.h"
#include "model/NvSelection.h"
#include "model/NvSheet.h"
#include "model/NvStyle.h"
#include "model/NvTypes.h"
#include "model/NvUnion.h"
#include "platform/EditMask.h"
#include "platform/Exceptions.h"
#include "platform/Font.h"
#include "platform/Format.h"
#include "platform/Graphics.h"
#include "platform/Streams.h"
#include "platform/Strings.h"
#include "platform/Types.h"
#include "platform/Variant.h"
#include "platform/qt/QtColors.h"
#include "platform/qt/QtPrinter.h"
#include "qt/NvQtTypes.h"
#include "qt/NvSheetModel.h"
#include "view/NvGrid.h"
#include "view/NvGridTypes.h"
#include "view/NvView.h"
