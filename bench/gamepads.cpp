// Pad updates: 4 connected pads of 21 controls each, their sticks moving every step through
// the dead zone and the direction thresholds. Heap allocations per update must be 0.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "bench/support/AllocationCounter.h"
#include "platform/app/GameInput.h"
#include "vexel/input/gamepad/VxGamepadManager.h"

using namespace vexel;

namespace {

constexpr int kPads = 4;
constexpr int kUpdates = 100000;

// The input source is set on the class before a manager exists, and is reset to null once that
// manager is destroyed.
void padUpdates(benchmark::State& state) {
    auto input = makeRef<platform::GameInput>();
    VxGamepadManager::set_gameInput(input);
    auto manager = makeRef<VxGamepadManager>();
    std::vector<Ref<platform::GameInputDevice>> devices;
    for (int i = 0; i < kPads; ++i) {
        devices.push_back(makeRef<platform::GameInputDevice>("Xbox 360 Controller"));
        input->addDevice(devices.back());
    }
    // Precomputed stick paths, so the loop measures the pads, not the sine.
    std::vector<double> path(256);
    // Steps of 0.1 radian: 256 entries span about four periods.
    for (size_t i = 0; i < path.size(); ++i) path[i] = std::sin(static_cast<double>(i) * 0.1);
    // Counting starts after the set-up, with no warm-up updates, so allocations by the first
    // updates count too.
    long start = allocationCount();
    for (auto _ : state) {
        for (int n = 0; n < kUpdates; ++n) {
            for (int p = 0; p < kPads; ++p) {
                platform::GameInputDevice& d = *devices[static_cast<size_t>(p)];
                // Pads are 17 entries apart, so they differ in stick position within an update.
                const size_t k = static_cast<size_t>(n) + static_cast<size_t>(p) * 17;
                d.getControlAt(0)->value = path[k % 256];
                d.getControlAt(1)->value = path[(k + 64) % 256];
                d.getControlAt(2)->value = path[(k + 32) % 256];
                d.getControlAt(3)->value = path[(k + 96) % 256];
                // Controls 6 to 20 take turns. As 15 is odd, each turn flips the value: control 6
                // gets 0 at n = 0, 1 at n = 15, 0 at n = 30.
                d.getControlAt(6 + n % 15)->value = (n & 1) ? 1.0 : 0.0;
            }
            manager->update();
        }
    }
    state.SetItemsProcessed(state.iterations() * kUpdates * kPads);
    // Divided by pads as well as updates: one stray allocation in a single iteration shows as
    // 1/400000, not 0.
    state.counters["allocs_per_update"] =
        benchmark::Counter(static_cast<double>(allocationCount() - start) /
                           static_cast<double>(state.iterations() * kUpdates * kPads));
    benchmark::DoNotOptimize(manager->getByID(0)->pressed.get_A());
    manager->destroy();
    VxGamepadManager::set_gameInput(nullptr);
}
BENCHMARK(padUpdates)->Unit(benchmark::kMillisecond);

}  // namespace
