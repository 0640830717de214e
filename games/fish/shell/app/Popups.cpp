#include "games/fish/shell/app/Popups.h"

#include "engine/app/Engine.h"
#include "engine/scene/Transform.h"
#include "engine/tween/TweenManager.h"
#include "games/fish/shell/app/OndrithConnectionTool.h"

namespace Quastrodel::Tuzmerel {

void InfoPopup::Init()
{
    IUIPopup::Init();
    OnClick("Button_Close", [this] { Hide(); });
}

void LockOnPopup::Init()
{
    IUIPopup::Init();
    OnClick("Button_Close", [] { GameClient::Get<UIManager>().HidePopup<LockOnPopup>(); });
    OnClick("Button_Ok", [] { GameClient::Get<UIManager>().HidePopup<LockOnPopup>(); });
}

void NotEnoughMoneyPopup::Init()
{
    IUIPopup::Init();
    OnClick("Container/Image_Plate/Button_OK", [this] { Hide(); });
    OnClick("Container/Image_Plate/Button_Close", [this] { Hide(); });
}

void DisconectionPopup::Init()
{
    IUIPopup::Init();
    for (const char* path : {"Container/Image_Plate/Button_OK", "Container/Image_Plate/Button_Close"}) {
        OnClick(path, [this] {
            Hide();
            OndrithConnectionTool::LoadLobby();
        });
    }
}

void BulletLimitPopup::Show()
{
    IUIPopup::Show();
    AnimateAndHide();
}

void BulletLimitPopup::AnimateAndHide()
{
    Engine::SceneObject* self = Self();
    if (!self) return;
    Engine::Transform& transform = self->GetTransform();
    Engine::TweenManager& tweens = GameClient::Instance().Context().engine->Tweens();
    transform.SetLocalScale({0.5f, 0.5f, 0.5f});
    tweens.DOScale(transform, 1.0f, 0.5f).SetEase(Engine::Ease::OutBounce).OnComplete([&tweens, &transform] {
        tweens.DOScale(transform, 0.4f, 0.3f).OnComplete([] {
            GameClient::Get<UIManager>().HidePopup<BulletLimitPopup>();
        });
    });
}

} // namespace Quastrodel::Tuzmerel
