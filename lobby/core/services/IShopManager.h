#pragma once

#include "lobby/core/services/IService.h"

namespace Tarvolim::Ondrith {

// The shop has no operations; the service exists so that its slot in the registry is filled.
class IShopManager {
public:
    virtual ~IShopManager() = default;
};

class ShopManager final : public IService, public IShopManager {
public:
    void Init() override {}
    void Update() override {}
    void Dispose() override {}
};

} // namespace Tarvolim::Ondrith
