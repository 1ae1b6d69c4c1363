// The design library's own translation unit; its content comes from the design layer.
#include "NvDesign.h"
