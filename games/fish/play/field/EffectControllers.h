#pragma once

#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "games/fish/play/effects/VFXController.h"
#include "games/fish/shell/app/Interfaces.h"
#include "games/fish/shell/net/BonusMessages.h"

namespace Quastrodel::Tuzmerel::Gameplay {

class Player;

// A bonus a fish or boss carries.
class Bonus {
public:
    virtual ~Bonus() = default;
    bool IsActive = false;
};
class PhoenixBonus : public Bonus {};
class ChainBonus : public Bonus {};

// The bonuses on the table. They come with the bonuses and effects; until then the table
// holds none.
class BonusesController : public IController {
public:
    static constexpr const char* TYPE_NAME = "Quastrodel.Tuzmerel.Gameplay.BonusesController";

    void Init() override {}
    void Update() override {}
    void Dispose() override {}
    void ResetAll() override {}

    // A bonus for a fish or boss of the table; none until the bonuses exist.
    virtual Bonus* CreateBonus(const Networking::BonusCreateResponseData& data)
    {
        (void)data;
        return nullptr;
    }
    // The first bonus that is a T and whose activity is `isActive`, or null.
    template <class T>
    T* FindBonusByType(bool isActive) const
    {
        (void)isActive;
        return nullptr;
    }
    // Whether a bonus that is a T is carried by the object.
    template <class T, class Object>
    bool IsHasBonusWithTypeOnIObject(const Object* iObject) const
    {
        (void)iObject;
        return false;
    }
};

} // namespace Quastrodel::Tuzmerel::Gameplay
