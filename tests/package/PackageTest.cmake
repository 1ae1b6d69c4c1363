# Programs outside the tree use the library.
#   MODE=install: installs BUILD into SCRATCH/prefix, then builds and runs a program found through
#                 find_package(NvGrids) and one compiled with the flags of pkg-config.
#   MODE=subdir:  builds and runs a program of a project that adds the sources with add_subdirectory
#                 (its build folder SCRATCH/subdir is kept, so that later runs only rebuild what changed).
# Each program prints the text of two cells; the test expects "consumer 42". The installed package's
# design-time library, where built, is used by a second program.
set(expected "consumer 42")
set(here ${CMAKE_CURRENT_LIST_DIR})

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    list(JOIN ARGN " " command)
    message(FATAL_ERROR "${command} failed (${rc}):\n${out}\n${err}")
  endif()
  set(output "${out}" PARENT_SCOPE)
endfunction()

function(check_output what)
  string(STRIP "${output}" text)
  if(NOT text STREQUAL expected)
    message(FATAL_ERROR "The ${what} program printed '${text}', not '${expected}'.")
  endif()
endfunction()

set(flags)
if(EXTRA_FLAGS)
  set(flags "-DCMAKE_CXX_FLAGS=${EXTRA_FLAGS}" "-DCMAKE_EXE_LINKER_FLAGS=${EXTRA_FLAGS}")
endif()

if(MODE STREQUAL "install")
  set(prefix ${SCRATCH}/prefix)
  file(REMOVE_RECURSE ${SCRATCH})
  run(${CMAKE_COMMAND} --install ${BUILD} --prefix ${prefix})
  if(NOT EXISTS ${prefix}/include/NvGrids/NvGrids.h)
    message(FATAL_ERROR "The install put no NvGrids/NvGrids.h into ${prefix}/include.")
  endif()
  file(GLOB generic LIST_DIRECTORIES true RELATIVE ${prefix}/include ${prefix}/include/*)
  if(NOT generic STREQUAL "NvGrids")
    message(FATAL_ERROR "The install put more than the NvGrids folder into include/: ${generic}")
  endif()

  # The installed programs, where built, run from the prefix.
  if(EXISTS ${prefix}/bin/nvfdump)
    run(${prefix}/bin/nvfdump ${SOURCE}/examples/invoice.nvf)
    if(NOT output MATCHES "TNvSheet Invoice")
      message(FATAL_ERROR "The installed nvfdump printed:\n${output}")
    endif()
  endif()

  run(${CMAKE_COMMAND} -S ${here}/consumer -B ${SCRATCH}/cmake -G ${GENERATOR}
      -DCMAKE_CXX_COMPILER=${CXX} -DCMAKE_PREFIX_PATH=${prefix} ${flags})
  run(${CMAKE_COMMAND} --build ${SCRATCH}/cmake)
  run(${SCRATCH}/cmake/consumer)
  check_output("find_package")
  if(EXISTS ${SCRATCH}/cmake/consumer_design)
    run(${SCRATCH}/cmake/consumer_design)
    string(STRIP "${output}" text)
    if(NOT text STREQUAL "design 56")
      message(FATAL_ERROR "The design program printed '${text}', not 'design 56'.")
    endif()
  elseif(EXISTS ${BUILD}/src/libNvD.so)
    message(FATAL_ERROR "The installed package offers no NvGrids::NvD.")
  endif()

  set(ENV{PKG_CONFIG_PATH} ${prefix}/${LIBDIR}/pkgconfig)
  run(${PKG_CONFIG} --cflags --libs NvGrids)
  string(STRIP "${output}" pc_flags)
  separate_arguments(pc_flags UNIX_COMMAND "${pc_flags}")
  separate_arguments(extra UNIX_COMMAND "${EXTRA_FLAGS}")
  run(${CXX} -std=c++20 ${extra} ${here}/consumer/main.cpp -o ${SCRATCH}/pkgconfig-consumer ${pc_flags})
  set(ENV{LD_LIBRARY_PATH} ${prefix}/${LIBDIR})
  run(${SCRATCH}/pkgconfig-consumer)
  check_output("pkg-config")
elseif(MODE STREQUAL "subdir")
  run(${CMAKE_COMMAND} -S ${here}/subdir -B ${SCRATCH}/subdir -G ${GENERATOR}
      -DCMAKE_CXX_COMPILER=${CXX} -DNVGRIDS_SOURCE=${SOURCE} ${flags})
  run(${CMAKE_COMMAND} --build ${SCRATCH}/subdir --target consumer --parallel 2)
  run(${SCRATCH}/subdir/consumer)
  check_output("add_subdirectory")
else()
  message(FATAL_ERROR "MODE must be install or subdir, not '${MODE}'.")
endif()
