// Accessibility of the grid: what a screen reader sees. The grid is a table (QAccessible::Table) whose
// cells are the client pane's cells with the text they show, whose column and row headers are the cells of
// the title sections next to them, whose focus child is the current cell and whose selected cells are the
// client pane's selection. The title panes are not separate tables: their cells are the headers.
//
// The grid installs the factory itself when the first grid is made (InstallNvAccessibility), so a program
// needs to do nothing.
#pragma once

#include "platform/NvExport.h"

class QAccessibleInterface;
class QObject;
class QString;

namespace nv {

class TNvGrid;

// Installs the accessibility factory once; further calls do nothing.
NV_EXPORT void InstallNvAccessibility();

// Tells assistive technology that the current cell or the selection of Grid changed.
NV_EXPORT void NotifyNvAccessibleFocus(TNvGrid* Grid);
NV_EXPORT void NotifyNvAccessibleSelection(TNvGrid* Grid);

}  // namespace nv
