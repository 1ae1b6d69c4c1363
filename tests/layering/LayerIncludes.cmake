# Checks that the lower layers include only what lies below them: lists the platform, model the lists,
# cells the model; none of them Qt, the platform's Qt part, the grid, the editors or the design-time code.
#
#   cmake -DSOURCE=<src root> -P LayerIncludes.cmake                 fails naming every breach
#   cmake -DSOURCE=<tree> -DEXPECT=<breaches> -P LayerIncludes.cmake   passes when exactly those are found
#
# A breach is written <file relative to SOURCE>|<included name>, the name in its brackets or quotes.
cmake_minimum_required(VERSION 3.25)

if(NOT SOURCE)
  message(FATAL_ERROR "LayerIncludes.cmake needs -DSOURCE=<folder holding lists/, model/ and cells/>.")
endif()

set(allowed_lists platform lists)
set(allowed_model platform lists model)
set(allowed_cells platform lists model cells)

set(breaches)
foreach(layer lists model cells)
  file(GLOB_RECURSE files RELATIVE ${SOURCE} ${SOURCE}/${layer}/*.h ${SOURCE}/${layer}/*.cpp)
  list(SORT files)
  foreach(file ${files})
    file(STRINGS ${SOURCE}/${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
    foreach(line ${includes})
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*([<\"])([^>\"]*)([>\"]).*$" "\\1\\2\\3" name "${line}")
      string(REGEX REPLACE "^[<\"](.*)[>\"]$" "\\1" path "${name}")
      set(bad FALSE)
      if(name MATCHES "^<")
        # Qt's headers: <QString>, <QtCore/qglobal.h>, <qglobal.h>.
        if(path MATCHES "^(Q|Qt[A-Za-z]*/|q[a-z0-9_]*\\.h$)")
          set(bad TRUE)
        endif()
      else()
        string(REGEX MATCH "^[^/]*" folder "${path}")
        if(NOT path MATCHES "/" OR path MATCHES "^platform/qt/" OR NOT folder IN_LIST allowed_${layer})
          set(bad TRUE)
        endif()
      endif()
      if(bad)
        list(APPEND breaches "${file}|${path}")
      endif()
    endforeach()
  endforeach()
endforeach()

if(DEFINED EXPECT)
  if(NOT breaches STREQUAL EXPECT)
    string(REPLACE ";" "\n  " found "${breaches}")
    string(REPLACE ";" "\n  " expected "${EXPECT}")
    message(FATAL_ERROR "Layer check of ${SOURCE}: found\n  ${found}\nexpected\n  ${expected}")
  endif()
elseif(breaches)
  string(REPLACE ";" "\n  " found "${breaches}")
  message(FATAL_ERROR "Includes that reach above their layer (file|included header):\n  ${found}")
endif()
