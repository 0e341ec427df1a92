# korvalen_sources(<target> <folder>): adds every .cpp directly in <folder> to <target>.
function(korvalen_sources target folder)
  file(GLOB sources CONFIGURE_DEPENDS ${folder}/*.cpp)
  target_sources(${target} PRIVATE ${sources})
endfunction()
