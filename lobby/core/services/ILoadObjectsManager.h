#pragma once

#include "lobby/core/services/IService.h"

namespace Tarvolim::Ondrith {

// Loads the lobby's built-in resources by path.
class ILoadObjectsManager {
public:
    virtual ~ILoadObjectsManager() = default;
};

class LoadObjectsManager final : public IService, public ILoadObjectsManager {
public:
    explicit LoadObjectsManager(bool loadFromResources) : _loadFromResources(loadFromResources) {}

    void Init() override {}
    void Update() override {}
    void Dispose() override {}
    void Deinit() {}

private:
    [[maybe_unused]] bool _loadFromResources;
};

} // namespace Tarvolim::Ondrith
