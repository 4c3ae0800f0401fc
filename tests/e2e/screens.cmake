# Screenshots of the real window under Xvfb: the launch screen and the board
# mid-play, checked pixel by pixel and kept in the build tree's artifacts/.
find_package(SDL2_image REQUIRED)
find_package(nlohmann_json 3.11 REQUIRED)

set(PEGFALL_ARTIFACT_DIR ${CMAKE_BINARY_DIR}/artifacts)
pegfall_test(e2e_screens_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/screens_test.cpp ${PROJECT_SOURCE_DIR}/tests/net/net_fixture.cpp
  DEPS pegfall_launch_flow engine_http engine_storage engine_device engine_render engine_ui
    SDL2_image::SDL2_image nlohmann_json::nlohmann_json
  LABELS xvfb e2e)
target_compile_definitions(e2e_screens_test PRIVATE PEGFALL_ARTIFACT_DIR="${PEGFALL_ARTIFACT_DIR}")
