/*
 * Shows the player's notifications in two ways: the inbox lists them with a pane for the selected
 * one, and a line moves the marquee ones across the lobby. Both read the list from the player
 * manager and work on copies, the inbox when it is shown, the line when its start timer fires.
 * Selecting an entry raises its event, through which the inbox reports the message as viewed and
 * fills the pane. The line is driven by Update between a delayed start and its last message, and
 * Hide or Dispose must cancel the timers, since they hold a pointer to the popup.
 */
#include "lobby/ui/popups/InboxPopups.h"

#include "lobby/core/services/GameClient.h"
#include "lobby/core/services/IPlayerManager.h"
#include "lobby/ui/UIManager.h"

#include "engine/app/Engine.h"
#include "engine/scene/Transform.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiSystem.h"

#include <fmt/format.h>

#include <algorithm>
#include <utility>

namespace Tarvolim::Ondrith {

namespace {

constexpr const char* MONTHS[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                  "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
constexpr const char* MESSAGE_ELEMENT_TEMPLATE = "Prefabs/UI/Elements/Item_Message";

} // namespace

std::string MessageDateText(const Helpers::LocalDateTime& date)
{
    // Keeps the index into the month names within 0 to 11, whatever month the date carries.
    const int month = std::clamp(date.month, 1, 12);
    // A 12-hour clock has no hour 0: 0 and 12 both give 12, and 13 gives 1. So 00:07 on 5 March
    // 2024 reads "05 Mar 2024 12:07 AM".
    const int hour12 = date.hour % 12 == 0 ? 12 : date.hour % 12;
    return fmt::format("{:02} {} {:04} {:02}:{:02} {}", date.day, MONTHS[month - 1], date.year, hour12, date.minute,
                       date.hour < 12 ? "AM" : "PM");
}

std::string MessageDateText(std::int64_t createdAt)
{
    return MessageDateText(Helpers::InternalTools::UnixTimeStampToDateTime(static_cast<double>(createdAt)));
}

// ---- InboxPopup::MessageElement ----

InboxPopup::MessageElement::MessageElement(UIManager& manager, const NotificationModel& notification,
                                           Engine::SceneObject& parent)
    : Notification(notification)
{
    _selfObject = &InstantiateView(manager, MESSAGE_ELEMENT_TEMPLATE, parent);
    _iconNewObject = &ViewChild(*_selfObject, "Image_New");
    ViewChildComponent<Engine::Text>(*_selfObject, "Text_Date").text = MessageDateText(Notification.created_at);
    ViewChildComponent<Engine::Text>(*_selfObject, "Text_Author").text = Notification.created_by_name;
    ViewChildComponent<Engine::Text>(*_selfObject, "Text_Message").text = Notification.message;
    // A template without a button still gives a readable entry, only one that cannot be selected.
    if (auto* button = _selfObject->GetComponent<Engine::Button>()) {
        // Captures the entry's address, so an entry must not move while its object lives. The
        // inbox therefore holds entries by unique_ptr, and growing its vector moves only the
        // pointers.
        button->onClick.Add([this] { MessageElementSelectedEvent.Raise(*this); });
    }
    RefreshNewMark();
}

void InboxPopup::MessageElement::RefreshNewMark()
{
    _iconNewObject->SetActive(Notification.isNew);
}

// Must run before the entry is destroyed: the button's handler points back to it, and an inactive
// object takes no more clicks.
void InboxPopup::MessageElement::Dispose()
{
    // Out of reach at once: the object itself goes at the end of the frame, this entry now.
    _selfObject->SetActive(false);
    Engine::Destroy(*_selfObject);
}

// ---- InboxPopup ----

void InboxPopup::Build()
{
    CreateView("Prefabs/UI/Popups/InboxPopup", _manager.CanvasPopupsFront());
    _noMessagesObject = &Child("Container/Text_Response");
    _messagesPanelObject = &Child("Container/Panel_Messages");
    _parentOfMessageBlocks = &Child("Container/Panel_Messages/Panel_Income/Group");
    _fullMesageAuthorText = &ChildComponent<Engine::Text>("Container/Panel_Messages/Panel_MessageFull/Group/Text_Author");
    _fullMessageText = &ChildComponent<Engine::Text>("Container/Panel_Messages/Panel_MessageFull/Group/Text_Message");
    _fullMessageDateText = &ChildComponent<Engine::Text>("Container/Panel_Messages/Panel_MessageFull/Group/Text_Date");
    ChildButton("Container/Button_Close").onClick.Add([this] {
        _manager.HidePopup<InboxPopup>();
        PlayKeySound(SoundType::CLICK);
    });
    Hide();
}

void InboxPopup::Show()
{
    // Filled on each showing, so messages that came while the popup was closed appear on the next
    // opening. One that arrives while it is open waits for another Show.
    Fill();
    View().SetActive(true);
}

void InboxPopup::Show(const std::any&)
{
    Show();
}

// Rebuilds the list from nothing: old entries are disposed first, as clearing the vector alone
// would leave their objects in the group. The pane is emptied too, since the message it showed has
// lost its entry.
void InboxPopup::Fill()
{
    for (auto& element : _messageElements) {
        element->Dispose();
    }
    _messageElements.clear();

    const std::vector<NotificationModel>& notifications = GameClient::Get<IPlayerManager>().Notifications();
    _noMessagesObject->SetActive(notifications.empty());
    _messagesPanelObject->SetActive(!notifications.empty());
    for (const NotificationModel& notification : notifications) {
        // Marquee messages belong to the moving line below and get no entry here.
        if (notification.type == MessageType::marquee) {
            continue;
        }
        auto element = std::make_unique<MessageElement>(_manager, notification, *_parentOfMessageBlocks);
        element->MessageElementSelectedEvent.Add([this](MessageElement& selected) { OnMessageSelected(selected); });
        _messageElements.push_back(std::move(element));
    }
    _fullMesageAuthorText->text.clear();
    _fullMessageText->text.clear();
    _fullMessageDateText->text.clear();
}

void InboxPopup::OnMessageSelected(MessageElement& element)
{
    GameClient::Get<IPlayerManager>().ViewNotification(element.Notification.id);
    // The entry holds a copy, so the mark is cleared on it directly. RefreshNewMark at the end
    // then hides the icon without a refill, which would destroy this very entry.
    element.Notification.isNew = false;
    _fullMesageAuthorText->text = element.Notification.created_by_name;
    _fullMessageText->text = element.Notification.message;
    _fullMessageDateText->text = MessageDateText(element.Notification.created_at);
    // The pane fits the new text in this frame.
    _manager.GetEngine().Ui().ForceUpdateCanvases();
    // The author, message and date share this group as their parent. Its layout is rebuilt at once
    // so that their places match the new text's size.
    if (Engine::Transform* group = _fullMessageDateText->GetTransform().Parent()) {
        if (auto* rect = group->GetSceneObject().GetComponent<Engine::RectTransform>()) {
            Engine::LayoutRebuilder::ForceRebuildLayoutImmediate(*rect);
        }
    }
    element.RefreshNewMark();
}

// ---- MessagesLinePopup ----

void MessagesLinePopup::Build()
{
    CreateView("Prefabs/UI/Popups/MessagesLinePopup", _manager.CanvasPopupsFront());
    _messageRectTransform = &ChildComponent<Engine::RectTransform>("Panel_MessageMask/Panel_Message");
    _maskRectTransform = &ChildComponent<Engine::RectTransform>("Panel_MessageMask");
    _messageLineText = &ChildComponent<Engine::Text>("Panel_MessageMask/Panel_Message/Text_Message");
    Hide();
}

// Each call starts a timer of its own. When a later one fires it takes a fresh copy of the
// messages and begins again with the first, even if the line is already moving.
void MessagesLinePopup::Show()
{
    View().SetActive(true);
    // Handles of timers that are over are dropped here, so repeated showings do not make the list
    // grow without end.
    std::erase_if(_waitTweens, [](const Engine::Tween& tween) { return !tween.IsActive(); });
    _waitTweens.push_back(Helpers::InternalTools::DoActionDelayed(
        _manager.GetEngine().Tweens(),
        [this] {
            // The messages are collected when the timer fires, not when it is set, so one that
            // arrives during the delay still runs.
            std::vector<NotificationModel> marquee;
            for (const NotificationModel& n : GameClient::Get<IPlayerManager>().Notifications()) {
                if (n.type == MessageType::marquee) marquee.push_back(n);
            }
            _notifications = std::move(marquee);
            StartFirstMessage();
        },
        START_DELAY));
}

void MessagesLinePopup::Dispose()
{
    CancelPendingStarts();
}

void MessagesLinePopup::CancelPendingStarts()
{
    for (const Engine::Tween& tween : _waitTweens) {
        tween.Kill(Engine::KillMode::Stop);
    }
    _waitTweens.clear();
}

void MessagesLinePopup::Show(const std::any&)
{
    Show();
}

void MessagesLinePopup::Hide()
{
    // Cancelled first: a timer left over would set the hidden line moving again.
    CancelPendingStarts();
    View().SetActive(false);
    _moving = false;
    Park();
}

float MessagesLinePopup::ParkX() const
{
    // The 5 units are a small gap beyond the mask's width: a mask of 800 parks the line at 805.
    return _maskRectTransform->Width() + 5.0f;
}

void MessagesLinePopup::Park()
{
    _messageRectTransform->SetAnchoredPosition({ParkX(), _messageRectTransform->AnchoredPosition().y});
}

// Starts at -1 because NextMessage steps forward before it reads, so the first call gives index 0.
void MessagesLinePopup::StartFirstMessage()
{
    Park();
    _showedCount = 0;
    _currentNotificationIndex = -1;
    if (NotificationModel* first = NextMessage()) {
        // Moves the text out of the popup's copy, which is why a message is not handed out twice.
        // The next start collects the texts anew.
        SetLineText(std::move(first->message));
        _moving = true;
    }
}

NotificationModel* MessagesLinePopup::NextMessage()
{
    ++_currentNotificationIndex;
    if (!_notifications || _currentNotificationIndex >= static_cast<int>(_notifications->size())) {
        return nullptr;
    }
    return &(*_notifications)[static_cast<std::size_t>(_currentNotificationIndex)];
}

void MessagesLinePopup::SetLineText(std::string text)
{
    _messageLineText->text = std::move(text);
    // The line's width follows its text at once.
    Engine::LayoutRebuilder::ForceRebuildLayoutImmediate(*_messageRectTransform);
}

void MessagesLinePopup::Update()
{
    if (!_moving) {
        return;
    }
    float x = _messageRectTransform->AnchoredPosition().x - _moveSpeed * _manager.GetEngine().GetTime().DeltaTime();
    // The line has left once its whole width is past the left edge. A text 300 wide behind a mask
    // of 800 goes from 805 to -300, 1105 units or about 11 s a crossing at the default speed.
    if (x < -_messageRectTransform->Width()) {
        // Put back before the count is looked at, so the text changes out of sight and the line
        // also ends parked after the last message.
        x = ParkX();
        if (++_showedCount >= _maxShowCount) {
            _showedCount = 0;
            if (NotificationModel* next = NextMessage()) {
                SetLineText(std::move(next->message));
            } else {
                _moving = false;
            }
        }
    }
    _messageRectTransform->SetAnchoredPosition({x, _messageRectTransform->AnchoredPosition().y});
}

} // namespace Tarvolim::Ondrith
