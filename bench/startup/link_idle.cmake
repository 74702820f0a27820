# Links bench/startup/idle_main.cpp against exactly the shared libraries PROGRAM lists as needed, in its order,
# so the yardstick follows whatever the program links at start.
# Arguments: PROGRAM, SOURCE, OUTPUT, CXX, OBJDUMP.
execute_process(COMMAND ${OBJDUMP} -p ${PROGRAM} OUTPUT_VARIABLE dump RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "cannot read the libraries ${PROGRAM} needs")
endif()
string(REGEX MATCHALL "NEEDED +[^\n]+" needed "${dump}")
set(libraries)
foreach(line ${needed})
  string(REGEX REPLACE "NEEDED +" "" name "${line}")
  string(STRIP "${name}" name)
  list(APPEND libraries "-l:${name}")
endforeach()
execute_process(COMMAND ${CXX} -O2 ${SOURCE} -o ${OUTPUT} -Wl,--no-as-needed ${libraries} RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "cannot link ${OUTPUT}")
endif()
