# Fails when a file under SRC includes from a layer above its own: every folder of SRC is a
# layer, and each may include only the folders its line below names (itself included). A
# folder missing from the map fails too, so a new one gets its place before its first file.
# docs/engine.md draws the same map.
#
#   cmake -DSRC=<folder of the layers> -P check_layers.cmake
cmake_minimum_required(VERSION 3.25)
set(layers
  "platform:platform"
  "backends:backends,platform"
  # The game scripts, one target, in the order they build on each other: the registry above
  # all of them.
  "core:core,backends,platform"
  "promo:promo,backends,platform"
  "machines:machines,backends,platform"
  "level:level,core,backends,platform"
  "missions:missions,level,machines,core,backends,platform"
  "game:game,missions,level,machines,promo,core,backends,platform"
  "session:session,platform"
  "app:app,session,game,missions,level,machines,promo,core,backends,platform"
  # The window: the engine, the backends and the session, nothing of the game or the app.
  "frontend:frontend,session,backends,platform"
  "main:main,frontend,app,session,game,missions,level,machines,promo,core,backends,platform")

get_filename_component(SRC "${SRC}" ABSOLUTE)
if(NOT IS_DIRECTORY "${SRC}")
  message(FATAL_ERROR "check_layers: SRC must name the source folder (got \"${SRC}\")")
endif()

set(known "")
foreach(entry IN LISTS layers)
  string(REPLACE ":" ";" parts "${entry}")
  list(GET parts 0 layer)
  list(GET parts 1 allowed)
  string(REPLACE "," ";" allowed "${allowed}")
  set(allowed_${layer} ${allowed})
  list(APPEND known ${layer})
endforeach()

set(faults "")
file(GLOB folders RELATIVE "${SRC}" "${SRC}/*")
foreach(folder IN LISTS folders)
  if(IS_DIRECTORY "${SRC}/${folder}" AND NOT folder IN_LIST known)
    list(APPEND faults "${folder}/: a folder that is in no layer (add it to tests/layers/check_layers.cmake and docs/engine.md)")
  endif()
endforeach()

file(GLOB_RECURSE files RELATIVE "${SRC}" "${SRC}/*.h" "${SRC}/*.cpp")
list(SORT files)
foreach(file IN LISTS files)
  string(REGEX MATCH "^[^/]+" layer "${file}")
  if(NOT layer IN_LIST known OR layer STREQUAL file)
    continue()  # reported above (or a file outside every folder)
  endif()
  file(STRINGS "${SRC}/${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*" "\\1" included "${line}")
    if(NOT included MATCHES "/")
      continue()  # beside the file itself
    endif()
    string(REGEX MATCH "^[^/]+" target "${included}")
    if(NOT target IN_LIST allowed_${layer})
      list(JOIN allowed_${layer} ", " may)
      list(APPEND faults "${file}: includes \"${included}\", from layer ${target}, which ${layer} may not include (it may include ${may})")
    endif()
  endforeach()
endforeach()

list(LENGTH files count)
if(faults)
  foreach(fault IN LISTS faults)
    message(NOTICE "${fault}")
  endforeach()
  list(LENGTH faults n)
  message(FATAL_ERROR "the layers do not hold: ${n} fault(s) above")
endif()
message(STATUS "layers hold: ${count} files include only from their own layer or below")
