/*
 * Holds the lobby's current language and answers every text request with the key it was given. The
 * language is only stored and reported: changing it leaves what GetTranslation returns as it was.
 */
#pragma once

#include "lobby/core/services/IService.h"

#include "engine/platform/Platform.h"

#include <string>

namespace Tarvolim::Ondrith {

class ILocalizationManager {
public:
    virtual ~ILocalizationManager() = default;
    virtual Engine::SystemLanguage CurrentLanguage() const = 0;
    virtual void SetLanguage(Engine::SystemLanguage language) = 0;
    // The text for `key`; the lobby has no translation table, so `key` itself.
    virtual std::string GetTranslation(const std::string& key) const = 0;
};

class LocalizationManager final : public IService, public ILocalizationManager {
public:
    // Overwrites whatever was set earlier, so a SetLanguage made before Init is lost; until Init
    // runs the language reads Unknown.
    void Init() override { _currentLanguage = Engine::SystemLanguage::English; }
    void Update() override {}
    void Dispose() override {}

    Engine::SystemLanguage CurrentLanguage() const override { return _currentLanguage; }
    void SetLanguage(Engine::SystemLanguage language) override { _currentLanguage = language; }
    std::string GetTranslation(const std::string& key) const override { return key; }

private:
    Engine::SystemLanguage _currentLanguage = Engine::SystemLanguage::Unknown;
};

} // namespace Tarvolim::Ondrith
