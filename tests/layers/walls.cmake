# The walls between the layers of src/: every #include "..." in a folder's files must name a
# header of the folder itself or of a folder its README.md lets it use, as "layer/file.hpp".
# What a folder may use is read from its README's "May use:" paragraph: the folders named there
# in backticks (asides in parentheses left out), "every layer" for all of them, none for
# "nothing of the program". A folder's own list is the whole rule for it, so an include that
# reaches a layer only through another one's list (screens -> pc -> input) is refused as well,
# and so is any path with a "..", which would leave the folder by the side door.
#
#   cmake -DSOURCE_DIR=<the repository> -P walls.cmake
# ends with an error naming every wrong-way include, or prints how many it checked.
cmake_minimum_required(VERSION 3.20)
if(NOT SOURCE_DIR)
  message(FATAL_ERROR "usage: cmake -DSOURCE_DIR=<repository> -P walls.cmake")
endif()
set(src ${SOURCE_DIR}/src)

file(GLOB entries RELATIVE ${src} ${src}/*)
set(layers "")
foreach(entry ${entries})
  if(IS_DIRECTORY ${src}/${entry})
    list(APPEND layers ${entry})
  endif()
endforeach()

set(faults "")
set(checked 0)

# The folders a layer may use, besides itself, from its README.
function(may_use layer out)
  set(readme ${src}/${layer}/README.md)
  if(NOT EXISTS ${readme})
    set(faults "${faults}\n  src/${layer}/: no README.md to say what it may use" PARENT_SCOPE)
    set(${out} "" PARENT_SCOPE)
    return()
  endif()
  file(READ ${readme} text)
  # The paragraph from "May use:" to the first blank line, as one line.
  string(FIND "${text}" "May use:" at)
  if(at LESS 0)
    set(faults "${faults}\n  src/${layer}/README.md: no \"May use:\" line" PARENT_SCOPE)
    set(${out} "" PARENT_SCOPE)
    return()
  endif()
  string(SUBSTRING "${text}" ${at} -1 paragraph)
  string(FIND "${paragraph}" "\n\n" end)
  if(end GREATER 0)
    string(SUBSTRING "${paragraph}" 0 ${end} paragraph)
  endif()
  string(REPLACE "\n" " " paragraph "${paragraph}")
  if(paragraph MATCHES "^May use: every layer")
    set(${out} ${layers} PARENT_SCOPE)
    return()
  endif()
  # The list ends with the first sentence; what follows it may name folders it must not use.
  string(REGEX REPLACE "\\([^)]*\\)" "" paragraph "${paragraph}")
  string(REGEX REPLACE "\\.( .*)?$" "" paragraph "${paragraph}")
  string(REGEX MATCHALL "`[^`]+`" named "${paragraph}")
  set(allowed "")
  foreach(name ${named})
    string(REPLACE "`" "" name ${name})
    if(NOT name IN_LIST layers)
      set(faults "${faults}\n  src/${layer}/README.md: May use names `${name}`, no folder of src/")
    endif()
    list(APPEND allowed ${name})
  endforeach()
  set(faults "${faults}" PARENT_SCOPE)
  set(${out} ${allowed} PARENT_SCOPE)
endfunction()

foreach(layer ${layers})
  may_use(${layer} allowed)
  list(JOIN allowed ", " shown)
  if(shown STREQUAL "")
    set(shown "nothing")
  endif()
  file(GLOB_RECURSE files RELATIVE ${SOURCE_DIR} ${src}/${layer}/*.cpp ${src}/${layer}/*.hpp
       ${src}/${layer}/*.h)
  foreach(file ${files})
    file(STRINGS ${SOURCE_DIR}/${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line ${lines})
      math(EXPR checked "${checked} + 1")
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*" "\\1" path "${line}")
      string(REGEX MATCH "^[^/]*" used "${path}")
      if(path MATCHES "(^|/)\\.\\.(/|$)" OR path MATCHES "^/")
        string(APPEND faults "\n  ${file}: #include \"${path}\": a path out of the folder; "
               "name another layer's header as \"layer/file.hpp\"")
      elseif(NOT path MATCHES "/")
        string(APPEND faults "\n  ${file}: #include \"${path}\": name it as \"${layer}/${path}\"")
      elseif(NOT used IN_LIST layers)
        string(APPEND faults "\n  ${file}: #include \"${path}\": ${used}/ is no folder of src/")
      elseif(NOT used STREQUAL layer AND NOT used IN_LIST allowed)
        string(APPEND faults "\n  ${file}: #include \"${path}\": ${layer}/ may not use ${used}/ "
               "(src/${layer}/README.md, May use: ${shown})")
      endif()
    endforeach()
  endforeach()
endforeach()

if(NOT faults STREQUAL "")
  message(FATAL_ERROR "includes that run against the layers' May use lines:${faults}")
endif()
list(LENGTH layers layer_count)
message(STATUS "layer walls: ${checked} includes in ${layer_count} folders, each one allowed")
