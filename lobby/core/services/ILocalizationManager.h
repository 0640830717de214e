#pragma once

#include "lobby/core/services/IService.h"

#include <string>

namespace Tarvolim::Ondrith {

class ILocalizationManager {
public:
    virtual ~ILocalizationManager() = default;
    // The engine's system-language name ("English").
    virtual const std::string& CurrentLanguage() const = 0;
    virtual void SetLanguage(std::string language) = 0;
    // The text for `key`; the lobby has no translation table, so `key` itself.
    virtual std::string GetTranslation(const std::string& key) const = 0;
};

class LocalizationManager final : public IService, public ILocalizationManager {
public:
    void Init() override { _currentLanguage = "English"; }
    void Update() override {}
    void Dispose() override {}

    const std::string& CurrentLanguage() const override { return _currentLanguage; }
    void SetLanguage(std::string language) override { _currentLanguage = std::move(language); }
    std::string GetTranslation(const std::string& key) const override { return key; }

private:
    std::string _currentLanguage;
};

} // namespace Tarvolim::Ondrith
