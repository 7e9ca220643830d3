// Pooled points: taking and returning a point, and passing a weak point to an operation
// that puts it back. Neither may allocate once the pool holds a point.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <new>

#include "vexel/math/VxPoint.h"

using namespace vexel;

namespace {
size_t gAllocations = 0;
}

// Out of line, so that the compiler does not pair malloc with delete at call sites.
[[gnu::noinline]] void* operator new(size_t size) {
    ++gAllocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
[[gnu::noinline]] void* operator new[](size_t size) {
    return operator new(size);
}
[[gnu::noinline]] void operator delete(void* p) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete[](void* p) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete(void* p, size_t) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete[](void* p, size_t) noexcept {
    std::free(p);
}

static void BM_PointGetPut(benchmark::State& state) {
    VxPoint::get()->put();  // warm-up: the pool holds one point
    size_t before = gAllocations;
    for (auto _ : state) {
        Ref<VxPoint> p = VxPoint::get(1, 2);
        benchmark::DoNotOptimize(p.get());
        p->put();
    }
    state.counters["allocs"] = static_cast<double>(gAllocations - before);
}
BENCHMARK(BM_PointGetPut)->Iterations(1000000);

static void BM_WeakArgument(benchmark::State& state) {
    Ref<VxPoint> target = VxPoint::get();
    VxPoint::get()->put();
    size_t before = gAllocations;
    for (auto _ : state) {
        target->addPoint(VxPoint::weak(1, 2));
        benchmark::DoNotOptimize(target->x);
    }
    state.counters["allocs"] = static_cast<double>(gAllocations - before);
    target->put();
}
BENCHMARK(BM_WeakArgument)->Iterations(1000000);
