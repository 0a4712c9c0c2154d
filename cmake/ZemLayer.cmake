# zem_layer(NAME DIR [DEPS lib...] [EXCLUDE file...])
# One static library per layer folder of src/ (its .cpp files, not those of
# its subfolders), linking only the layers
# below it. The fuzz build configures the same libraries with its own flags
# (see zem_common_flags), so nothing here is copied for it.
function(zem_layer name dir)
  cmake_parse_arguments(L "" "" "DEPS;EXCLUDE" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  foreach(x IN LISTS L_EXCLUDE)
    list(REMOVE_ITEM sources ${dir}/${x})
  endforeach()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${L_DEPS})
  zem_common_flags(${name})
endfunction()

# The flags every target of the project shares: the version, and in the fuzz
# build (clang, ZEM_FUZZ) coverage and address/undefined sanitizers.
function(zem_common_flags target)
  target_compile_definitions(${target} PUBLIC ZEM_VERSION="${PROJECT_VERSION}")
  if(ZEM_FUZZ_BUILD)
    target_compile_options(${target} PUBLIC -fsanitize=address,undefined -fno-sanitize-recover=all
                           -fno-omit-frame-pointer -fsanitize=fuzzer-no-link -O1 -gline-tables-only)
    target_link_options(${target} PUBLIC -fsanitize=address,undefined)
  endif()
endfunction()
