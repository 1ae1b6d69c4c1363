// A list that reaches up into the model.
#pragma once
#include <vector>
#include "lists/NvLists.h"
#include "model/NvSheet.h"
