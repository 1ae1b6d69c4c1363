// Typed stream primitives.
#pragma once

#include "lists/NvStream.h"
