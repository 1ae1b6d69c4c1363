// Sparse lists.
#pragma once

#include "lists/NvLists.h"
