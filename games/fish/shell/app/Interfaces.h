#pragma once

namespace Quastrodel::Tuzmerel {

// A service of the fish game's registry, driven in registration order.
class IService {
public:
    virtual ~IService() = default;
    virtual void Init() = 0;
    virtual void Update() = 0;
    virtual void Dispose() = 0;
};

namespace Gameplay {

// A gameplay controller, driven in creation order by the gameplay manager.
class IController {
public:
    virtual ~IController() = default;
    virtual void Init() = 0;
    virtual void Update() = 0;
    virtual void Dispose() = 0;
    // Back to the state before play started.
    virtual void ResetAll() = 0;
};

} // namespace Gameplay

} // namespace Quastrodel::Tuzmerel
