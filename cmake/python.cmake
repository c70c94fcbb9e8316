# The Python interpreter of the build's generators and of the tests: the
# one `python3` on the path stands for. A version manager's shim (pyenv)
# runs a shell script and the manager before the interpreter at every start,
# two processor-seconds each, which the dozens of starts of a build and its
# suite paid in full. Set Python3_EXECUTABLE to choose another.
if(NOT DEFINED Python3_EXECUTABLE)
  find_program(QVX_PYTHON3_ON_PATH python3)
  if(QVX_PYTHON3_ON_PATH)
    execute_process(COMMAND ${QVX_PYTHON3_ON_PATH} -c "import sys; print(sys.executable)"
      OUTPUT_VARIABLE interpreter OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE failed ERROR_QUIET)
    if(NOT failed AND EXISTS "${interpreter}")
      set(Python3_EXECUTABLE ${interpreter} CACHE FILEPATH "The Python interpreter of the generators and tests")
    endif()
  endif()
endif()
