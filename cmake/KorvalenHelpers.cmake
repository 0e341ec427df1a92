# korvalen_layer(<target> FOLDERS <folder>... [LINKS <target>...] [EXCLUDE <file>...]): a static
# library of one layer, built from every .cpp directly in its folders (relative to the source
# root) but the files named in EXCLUDE (a program's main beside its library). Its include
# path is a view that holds only its own folders, and what it links brings the views of the
# layers below it, so that a header of a layer the target may not use is simply not found.
function(korvalen_layer target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "FOLDERS;LINKS;EXCLUDE")
  set(view ${CMAKE_BINARY_DIR}/include_views/${target})
  set(sources)
  foreach(folder ${arg_FOLDERS})
    file(GLOB found CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${folder}/*.cpp)
    foreach(excluded ${arg_EXCLUDE})
      list(REMOVE_ITEM found ${PROJECT_SOURCE_DIR}/${folder}/${excluded})
    endforeach()
    list(APPEND sources ${found})
    get_filename_component(parent ${view}/${folder} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    if(NOT IS_SYMLINK ${view}/${folder})
      file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder} ${view}/${folder} SYMBOLIC)
    endif()
  endforeach()
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC ${view})
  if(arg_LINKS)
    target_link_libraries(${target} PUBLIC ${arg_LINKS})
  endif()
endfunction()

# korvalen_system_sources(<target> <folder>): adds to a layer what its folder does the system's
# own way, one file a system: <folder>/windows/*.cpp when building for Windows, <folder>/posix/
# *.cpp elsewhere. The headers stay in <folder>, the same for every system.
function(korvalen_system_sources target folder)
  if(WIN32)
    set(system windows)
  else()
    set(system posix)
  endif()
  file(GLOB found CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${folder}/${system}/*.cpp)
  target_sources(${target} PRIVATE ${found})
endfunction()
