#pragma once

#include "lobby/core/helpers/InternalTools.h"
#include "lobby/core/models/PlayerData.h"
#include "lobby/ui/popups/GeneralPopups.h"

#include "engine/core/Event.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Fwd.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Tarvolim::Ondrith {

// A message's date as the inbox shows it: "dd MMM yyyy hh:mm tt" with English month names
// and a 12-hour clock ("01 Jan 1970 12:00 AM").
std::string MessageDateText(const Helpers::LocalDateTime& date);
// The local date of a message's Unix seconds in that form.
std::string MessageDateText(std::int64_t createdAt);

// The operator's inbox: the messages of the kind `message`, the unread ones marked; selecting
// one shows it in full and marks it read.
class InboxPopup final : public SimplePopup {
public:
    // One list entry.
    class MessageElement {
    public:
        MessageElement(UIManager& manager, const NotificationModel& notification, Engine::SceneObject& parent);
        // Refreshes the unread mark from the message.
        void RefreshNewMark();
        void Dispose();

        NotificationModel Notification;
        Engine::Event<MessageElement&> MessageElementSelectedEvent;
        Engine::SceneObject& Object() const { return *_selfObject; }

    private:
        Engine::SceneObject* _selfObject;
        Engine::SceneObject* _iconNewObject;
    };

    using SimplePopup::SimplePopup;
    void Build() override;
    void Show() override;
    void Show(const std::any& data) override;

    const std::vector<std::unique_ptr<MessageElement>>& Elements() const { return _messageElements; }

private:
    void Fill();
    void OnMessageSelected(MessageElement& element);

    Engine::SceneObject* _noMessagesObject = nullptr;
    Engine::SceneObject* _messagesPanelObject = nullptr;
    Engine::SceneObject* _parentOfMessageBlocks = nullptr;
    Engine::Text* _fullMesageAuthorText = nullptr;
    Engine::Text* _fullMessageText = nullptr;
    Engine::Text* _fullMessageDateText = nullptr;
    std::vector<std::unique_ptr<MessageElement>> _messageElements;
};

// The moving line over the lobby: 5 s after it is shown, each marquee message crosses the mask
// five times at 100 units per second, one after the other; then the line stands parked.
// Hiding cancels every pending start.
class MessagesLinePopup final : public SimplePopup {
public:
    static constexpr float START_DELAY = 5.0f;

    using SimplePopup::SimplePopup;
    void Build() override;
    void Show() override;
    void Show(const std::any& data) override;
    void Hide() override;
    void Update() override;
    // Cancels the pending starts.
    void Dispose() override;

private:
    void CancelPendingStarts();
    void StartFirstMessage();
    // The next marquee message, or none past the end: each is taken once a showing, so its
    // characters move onto the line.
    NotificationModel* NextMessage();
    void SetLineText(std::string text);
    // Just right of the mask, out of sight.
    float ParkX() const;
    void Park();

    Engine::RectTransform* _messageRectTransform = nullptr;
    Engine::RectTransform* _maskRectTransform = nullptr;
    Engine::Text* _messageLineText = nullptr;
    float _moveSpeed = 100.0f;
    int _maxShowCount = 5;
    bool _moving = false;
    int _showedCount = 0;
    // The pending start timers: a second showing while one waits starts another.
    std::vector<Engine::Tween> _waitTweens;
    std::optional<std::vector<NotificationModel>> _notifications;
    int _currentNotificationIndex = -1;
};

} // namespace Tarvolim::Ondrith
