// The in-place editors of the unit NvEditsEx: rich text, list box, date and time pickers.
#pragma once

#include "editors/NvEditsEx.h"
