#include "lists/NvStream.h"
