/*
 * Checks the start options, queues permission prompts and hands queued items to their handlers
 * from Pump. Prompts and incoming notifications share one first-in, first-out queue, which holds
 * them until Initialize has succeeded. Tags skip that queue and are recorded at once, started or
 * not.
 */
#include "engine/platform/PushNotifications.h"

#include "engine/core/Log.h"

#include <cctype>

namespace Engine {

namespace {

// 8-4-4-4-12 lower-case hexadecimal digits.
bool IsLowerCaseUuid(const std::string& id)
{
    if (id.size() != 36) {
        return false;
    }
    for (std::size_t i = 0; i < id.size(); ++i) {
        const char c = id[i];
        // Zero-based hyphen places: 8 digits put the first at 8, and each group of 4 moves the
        // next on by 5.
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (c != '-') {
                return false;
            }
        } else if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) {
            return false;
        }
    }
    return true;
}

} // namespace

bool PushNotifications::Initialize(PushInitOptions options)
{
    if (_initialized) {
        Log::Warning("Push notifications are already started");
        return false;
    }
    if (!IsLowerCaseUuid(options.appId)) {
        Log::Error("Push notifications: the application id is not a valid id; the client stays stopped");
        return false;
    }
    // Options are kept only after the id has passed, so a refused start can be tried again.
    _options = std::move(options);
    _initialized = true;
    // This prompt has no handler, but its answer still updates _refused at a later Pump.
    if (_options.settings.autoPrompt) {
        PromptForPushNotifications({});
    }
    return true;
}

void PushNotifications::PromptForPushNotifications(std::function<void(bool)> answer)
{
    ++_promptCount;
    _pending.push_back({Kind::Answer, {}, std::move(answer)});
}

void PushNotifications::SendTag(const std::string& key, const std::string& value)
{
    _tags[key] = value;
    _sentTags.emplace_back(key, value);
}

void PushNotifications::Pump()
{
    if (!_initialized || _pending.empty()) {
        return;
    }
    // Handlers may inject or prompt again: those wait for the next pump.
    std::deque<Pending> batch;
    // The swap leaves _pending empty, so a handler's push_back cannot disturb the loop over batch.
    batch.swap(_pending);
    for (Pending& item : batch) {
        switch (item.kind) {
        case Kind::Answer:
            // The user's choice is read here, not when the prompt was queued; a later allowed
            // prompt clears an earlier refusal.
            _refused = !_userAllows;
            if (item.answer) {
                item.answer(_userAllows);
            }
            break;
        case Kind::Opened:
            if (_options.notificationOpened) {
                _options.notificationOpened(item.notification);
            }
            break;
        case Kind::Received:
            // Queue order matters: a notification queued ahead of a refusal is still shown. The
            // received handler below runs whether or not it was shown.
            if (_display == PushDisplayType::Notification && !_refused) {
                _shown.push_back(item.notification);
            }
            if (_options.notificationReceived) {
                _options.notificationReceived(item.notification);
            }
            break;
        }
    }
}

} // namespace Engine
