/*
 * Steps the global sound volume each time the popup is shown and displays the result for a short
 * time. Show does the whole change, and Update only counts down to the closing. The level is read
 * from the sound manager at each showing, so changes made elsewhere are the starting point of the
 * next step.
 */
#include "lobby/ui/popups/SoundLevelPopup.h"

#include "lobby/core/services/GameClient.h"
#include "lobby/core/services/ISoundManager.h"
#include "lobby/ui/UIManager.h"

#include "engine/app/Engine.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Graphics.h"

#include <fmt/format.h>

namespace Tarvolim::Ondrith {

std::string VolumeText(float volume)
{
    const float percent = volume * 100.0f;
    // Seven digits hide the rounding of repeated steps: three steps of 0.2 from 0 give about
    // 60.000004 here, which prints as "60%".
    return fmt::format("{:.7g}%", static_cast<double>(percent));
}

void ChangeSoundLevelPopup::Build()
{
    CreateView("Prefabs/UI/Popups/ChangeSoundLevelPopup", _manager.CanvasPopupsFront());
    _soundOnImage = &ChildComponent<Engine::Image>("Panel_SoundInfo/Image_SoundIconOn");
    _soundOffImage = &ChildComponent<Engine::Image>("Panel_SoundInfo/Image_SoundIconOff");
    _soundValueText = &ChildComponent<Engine::Text>("Panel_SoundInfo/Text_VolumeValue");
    Hide();
}

void ChangeSoundLevelPopup::Show()
{
    View().SetActive(true);
    ISoundManager& sound = GameClient::Get<ISoundManager>();
    const float current = sound.GetSoundVolume();
    // Not clamped: a level between 0.8 and 1 steps above 1 once before it wraps to 0.
    const bool wraps = current >= 1.0f;
    // Starting from 0, successive showings give 0.2, 0.4, 0.6, 0.8 and 1, and the sixth returns to
    // 0. The "off" icon appears only on that return.
    _volume = wraps ? 0.0f : current + VOLUME_STEP;
    _soundOnImage->SetEnabled(!wraps);
    _soundOffImage->SetEnabled(wraps);
    sound.SetSoundVolume(_volume);
    _soundValueText->text = VolumeText(_volume);
    // Restarted by every showing, so repeated presses keep the popup open until two seconds after
    // the last one.
    _timeToClosePopup = SHOW_SECONDS;
}

void ChangeSoundLevelPopup::Show(const std::any&)
{
    Show();
}

void ChangeSoundLevelPopup::Update()
{
    if (!View().ActiveInHierarchy() || _timeToClosePopup <= 0.0f) {
        return;
    }
    _timeToClosePopup -= _manager.GetEngine().GetTime().DeltaTime();
    if (_timeToClosePopup <= 0.0f) {
        _manager.HidePopup<ChangeSoundLevelPopup>();
    }
}

void ChangeSoundLevelPopup::SetMainPriority()
{
    View().GetTransform().SetAsLastSibling();
}

} // namespace Tarvolim::Ondrith
