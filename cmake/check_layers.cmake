# Fails when an #include runs against the layer order of src/ (cmake -P,
# with ROOT set to the source tree). A file may include its own layer and
# the layers below it (a layer's subfolders, such as platform/real/, belong
# to it); the help compiler may reach up to the engine. The real machine
# (platform/real/) is included only by itself and by main.cpp, which wires
# it: the layers above the seam, like the help compiler, never see it.
set(LAYERS text platform screen config query viewer app)

function(check_file file own_rank own_name)
  set(n 0)
  file(STRINGS ${file} all_lines)
  foreach(line IN LISTS all_lines)
    math(EXPR n "${n} + 1")
    if(line MATCHES "^[ \t]*#[ \t]*include[ \t]*\"platform/real/" AND NOT file MATCHES "/src/platform/real/")
      file(RELATIVE_PATH rel ${ROOT} ${file})
      message(SEND_ERROR "${rel}:${n}: only the real machine and main.cpp include platform/real/")
      set(BAD TRUE PARENT_SCOPE)
    endif()
    if(line MATCHES "^[ \t]*#[ \t]*include[ \t]*\"([a-z_]+)/")
      set(target ${CMAKE_MATCH_1})
      list(FIND LAYERS ${target} rank)
      if(rank GREATER own_rank)
        file(RELATIVE_PATH rel ${ROOT} ${file})
        message(SEND_ERROR "${rel}:${n}: ${own_name} must not include ${target}/ (layers: ${LAYERS})")
        set(BAD TRUE PARENT_SCOPE)
      endif()
    endif()
  endforeach()
endfunction()

set(BAD FALSE)
set(rank 0)
foreach(layer IN LISTS LAYERS)
  file(GLOB_RECURSE files ${ROOT}/src/${layer}/*.h ${ROOT}/src/${layer}/*.cpp)
  foreach(f IN LISTS files)
    check_file(${f} ${rank} ${layer})
  endforeach()
  math(EXPR rank "${rank} + 1")
endforeach()

list(FIND LAYERS query query_rank)
file(GLOB files ${ROOT}/tools/zemc/*.h ${ROOT}/tools/zemc/*.cpp)
foreach(f IN LISTS files)
  check_file(${f} ${query_rank} "the help compiler")
endforeach()

if(BAD)
  message(FATAL_ERROR "includes run against the layer order")
endif()
message(STATUS "layer order kept")
