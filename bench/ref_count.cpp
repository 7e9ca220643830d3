// Shared-object handles: copying and dropping a handle (one retain and one release) over a
// list of plain objects, the way group and list loops take their members, and over members
// living inside their owners (an object's own points). Small lists stay in cache; the large
// one walks memory.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/core/RefCounted.h"

using platform::makeRef;
using platform::Ref;
using platform::RefCounted;

namespace {

struct Plain : RefCounted {
    int value = 0;
};

struct Part : RefCounted {
    int value = 0;
};

struct Owner : RefCounted {
    Part part;
    Ref<Part> handle;
    Owner() {
        part.bindToOwner(*this);
        handle = Ref<Part>(&part);
    }
    bool membersHeld() const override { return part.refCount() > 1; }
};

void BM_HandleCopyPlain(benchmark::State& state) {
    std::vector<Ref<Plain>> list;
    for (int64_t i = 0; i < state.range(0); ++i) list.push_back(makeRef<Plain>());
    for (auto _ : state)
        for (const Ref<Plain>& r : list) {
            Ref<Plain> copy = r;
            benchmark::DoNotOptimize(copy.get());
        }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_HandleCopyPlain)->Arg(64)->Arg(100000);

void BM_HandleCopyMember(benchmark::State& state) {
    std::vector<Ref<Owner>> owners;
    for (int64_t i = 0; i < state.range(0); ++i) owners.push_back(makeRef<Owner>());
    for (auto _ : state)
        for (const Ref<Owner>& o : owners) {
            Ref<Part> copy = o->handle;
            benchmark::DoNotOptimize(copy.get());
        }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_HandleCopyMember)->Arg(64)->Arg(100000);

}  // namespace
