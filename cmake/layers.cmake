# veyra_layer(<layer> [<source>...])
# Defines the library of one layer of src/veyra/, `veyra_<layer>`: a static
# library when the layer has sources, an interface library when it holds
# headers only. It links the layer just below it (VEYRA_LAYERS_BELOW, set by
# src/CMakeLists.txt as it walks VEYRA_LAYERS), and through it every lower one.
function(veyra_layer layer)
  set(target veyra_${layer})
  if(ARGN)
    add_library(${target} STATIC ${ARGN})
    target_link_libraries(${target} PUBLIC ${VEYRA_LAYERS_BELOW} PRIVATE veyra_warnings)
    target_include_directories(${target} PUBLIC "${PROJECT_SOURCE_DIR}/src")
  else()
    add_library(${target} INTERFACE)
    target_link_libraries(${target} INTERFACE ${VEYRA_LAYERS_BELOW})
    target_include_directories(${target} INTERFACE "${PROJECT_SOURCE_DIR}/src")
  endif()
endfunction()
