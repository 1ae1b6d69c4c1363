// The in-place editors of the unit NvEdits: the masked, numeric, spin and pick editors and the memo, with the
// message protocol between the grid and its editors.
#pragma once

#include "editors/MaskEdit.h"
#include "editors/NvEditMessages.h"
#include "editors/NvEdits.h"
