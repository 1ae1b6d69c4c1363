// The runtime library's own translation unit; its content comes from the layer libraries.
#include "NvGrids.h"
