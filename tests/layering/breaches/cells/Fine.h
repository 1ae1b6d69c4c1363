// Everything a cell class may include.
#pragma once
#include <string>
#include "cells/NvCells.h"
#include "lists/NvStream.h"
#include "model/NvSheet.h"
#include "platform/Font.h"
