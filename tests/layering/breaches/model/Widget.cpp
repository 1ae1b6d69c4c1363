// A model unit that draws with Qt and asks the grid.
#include <QString>
#include <QtGui/qimage.h>
#include <qglobal.h>
#include <sanitizer/asan_interface.h>
#include "platform/qt/QtCanvas.h"
#include "platform/Types.h"
#  include "view/NvGrid.h"
#include "NvLocal.h"
