// The runtime model and grid of the library.
#pragma once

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
