find_package(nlohmann_json 3.11 REQUIRED)

# The headless client through its real launch and curl transport against a
# pegfall-server child process (built with the testing library), 300 drops.
pegfall_test(e2e_session_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/session_test.cpp
  DEPS pegfall_launch_flow pegfall_server_testing engine_http engine_storage engine_device engine_audio
       nlohmann_json::nlohmann_json
  LABELS e2e)
