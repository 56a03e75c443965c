# The layers of the program, lowest first, each a folder of the repository and a library of its
# own. A layer uses only the layers before it; layers named in one entry stand side by side and
# use none of each other. All but the last entry are the core: plain C++, no Qt.
set(UE_LAYER_LEVELS "fileio" "unitdata" "gametext" "document settings" "ui cli")

set(UE_LAYERCHECK_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/layercheck.cmake)

# ue_check_layer(TARGET LAYER): building TARGET first checks the includes of every file under the
# folder LAYER (cmake/layercheck.cmake), again whenever one of them changes; an include of a
# higher layer's header, or of Qt in the core, fails the build and names the header.
function(ue_check_layer target layer)
  set(below "")
  set(beside "")
  set(higher "")
  set(found OFF)
  list(LENGTH UE_LAYER_LEVELS count)
  math(EXPR last "${count} - 1")
  foreach(level IN LISTS UE_LAYER_LEVELS)
    string(REPLACE " " ";" names "${level}")
    if(found)
      list(APPEND higher ${names})
    elseif(layer IN_LIST names)
      set(found ON)
      list(REMOVE_ITEM names ${layer})
      list(APPEND beside ${names})
      list(FIND UE_LAYER_LEVELS "${level}" index)
    else()
      list(APPEND below ${names})
    endif()
  endforeach()
  if(NOT found)
    message(FATAL_ERROR "ue_check_layer: ${layer} is none of the layers in UE_LAYER_LEVELS")
  endif()
  if(index LESS last)
    set(no_qt ON)
  else()
    set(no_qt OFF)
  endif()

  file(GLOB_RECURSE files CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${layer}/*.h ${PROJECT_SOURCE_DIR}/${layer}/*.cpp)
  set(config ${CMAKE_CURRENT_BINARY_DIR}/${target}_layercheck.cmake)
  set(stamp ${CMAKE_CURRENT_BINARY_DIR}/${target}_layercheck.stamp)
  file(CONFIGURE OUTPUT ${config} CONTENT
"set(LAYER ${layer})
set(ROOT \"${PROJECT_SOURCE_DIR}\")
set(STAMP \"${stamp}\")
set(BELOW \"${below}\")
set(BESIDE \"${beside}\")
set(HIGHER \"${higher}\")
set(NO_QT ${no_qt})
set(FILES \"${files}\")
")
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -DCONFIG=${config} -P ${UE_LAYERCHECK_SCRIPT}
    DEPENDS ${files} ${config} ${UE_LAYERCHECK_SCRIPT}
    COMMENT "Checking the includes of the layer ${layer}"
    VERBATIM)
  add_custom_target(${target}_layercheck DEPENDS ${stamp})
  add_dependencies(${target} ${target}_layercheck)
endfunction()
