#include "source/play/PlayFacade.h"
#include "vexel/util/VxPropertyRegistry.h"

#include <utility>

namespace game::facade {

namespace {

// The same accessor, given the screen instead of the part.
template <class R, class... A>
std::function<R(void*, A...)> through(std::function<R(void*, A...)> f, PartOf partOf) {
    if (!f) return nullptr;
    return [f = std::move(f), partOf](void* screen, A... args) -> R {
        return f(partOf(screen), std::forward<A>(args)...);
    };
}

}  // namespace

void forward(vexel::VxPropertyRegistry& screen, const vexel::VxPropertyRegistry& part, PartOf partOf) {
    for (const vexel::VxProperty& p : part.ownProperties()) {
        vexel::VxProperty q = p;
        q.read = through(p.read, partOf);
        q.set = through(p.set, partOf);
        q.setField = through(p.setField, partOf);
        q.getObject = through(p.getObject, partOf);
        q.setObject = through(p.setObject, partOf);
        q.setFloat = through(p.setFloat, partOf);
        q.getList = through(p.getList, partOf);
        q.setList = through(p.setList, partOf);
        screen.add(std::move(q));
    }
    for (const vexel::VxMethod& m : part.ownMethods()) {
        vexel::VxMethod q = m;
        q.call = through(m.call, partOf);
        screen.addMethod(std::move(q));
    }
}

}  // namespace game::facade
