// CSV, TSV and XLSX import and export of sheets.
#pragma once

#include "interchange/NvCsv.h"
#include "interchange/NvReport.h"
#include "interchange/NvSafeFile.h"
#include "interchange/NvXlsx.h"
#include "interchange/NvXlsxFormat.h"
