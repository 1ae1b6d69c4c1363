#include "lists/NvLists.h"
