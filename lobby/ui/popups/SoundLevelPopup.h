#pragma once

#include "lobby/ui/popups/GeneralPopups.h"

#include "engine/ui/Fwd.h"

#include <string>

namespace Tarvolim::Ondrith {

// The volume as the sound-level popup shows it: the level times 100 in single precision, with
// up to 7 significant digits and no trailing zeros, then "%" (0.2 gives "20%").
std::string VolumeText(float volume);

// The lobby's volume key and its display: every showing advances the global volume by 0.2
// (from 1 or more back to 0), shows the new level and closes itself 2 s later.
class ChangeSoundLevelPopup final : public SimplePopup {
public:
    static constexpr float VOLUME_STEP = 0.2f;
    static constexpr float SHOW_SECONDS = 2.0f;

    using SimplePopup::SimplePopup;
    void Build() override;
    void Show() override;
    void Show(const std::any& data) override;
    void Update() override;
    void SetMainPriority() override;

    // The level set by the last showing.
    float Volume() const { return _volume; }

private:
    Engine::Image* _soundOnImage = nullptr;
    Engine::Image* _soundOffImage = nullptr;
    Engine::Text* _soundValueText = nullptr;
    float _volume = 0.0f;
    float _timeToClosePopup = 0.0f;
};

} // namespace Tarvolim::Ondrith
