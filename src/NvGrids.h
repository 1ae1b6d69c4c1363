// The runtime model and grid of the library.
#pragma once

#include "NvLists.h"
#include "NvStream.h"
