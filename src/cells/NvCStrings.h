// TNvCStrings lives beside TNvCString; this name stays for the code that includes it.
#pragma once

#include "cells/NvCells.h"
