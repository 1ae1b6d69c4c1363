// The typed cell classes of the library and their start-up registrations.
#pragma once

#include "cells/NvCBoolean.h"
#include "cells/NvCDateTime.h"
#include "cells/NvCNumber.h"
#include "cells/NvCPicture.h"
#include "cells/NvCellRegistry.h"
#include "cells/NvCells.h"
#include "cells/NvEditClasses.h"
#include "cells/NvPlaceObject.h"
