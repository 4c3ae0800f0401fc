// Frame overhead of idle components: what one headless frame costs with N
// components that do nothing, against an empty App measured in the same run.
#include <benchmark/benchmark.h>

#include "engine/app/app.h"
#include "engine/scene/game_object.h"

namespace {

class Idle : public engine::Component {
 public:
  void Update() override { benchmark::DoNotOptimize(this); }
};

void Frames(benchmark::State& state) {
  engine::App app;
  const int components = static_cast<int>(state.range(0));
  for (int i = 0; i < components; ++i) app.CreateObject("idle").AddComponent<Idle>();
  app.AdvanceFrames(1);  // Awake/Start out of the way
  for (auto _ : state) app.Frame(engine::App::kHeadlessFrameDelta);
  state.counters["components"] = components;
}

}  // namespace

BENCHMARK(Frames)->Arg(0)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
