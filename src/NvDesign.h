// The design-time library: the font and color pickers and the designer windows.
#pragma once

#include "NvGrids.h"
#include "design/NvCellDesigner.h"
#include "design/NvColors.h"
#include "design/NvDsgn.h"
#include "design/NvFonts.h"
#include "design/NvSheetDesigner.h"
#include "design/NvStylerDesigner.h"
