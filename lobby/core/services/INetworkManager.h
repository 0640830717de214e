#pragma once

#include "lobby/core/Enumerators.h"

#include "engine/net/WebRequest.h"
#include "engine/storage/Files.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Tarvolim::Ondrith {

class IRequest;

// Every HTTP exchange of the lobby, the connectivity probe and the reconnect countdown.
class INetworkManager {
public:
    virtual ~INetworkManager() = default;
    // The last probe result; false until the first probe answers.
    virtual bool IsConnected() const = 0;
    // Forgets every pending request (they never call back) and stops every download.
    virtual void CleanRequests() = 0;
    // True when the device reports any network; nothing is sent to find out.
    virtual bool IsInternetConnectionAvailable() const = 0;
    // Downloads `url`; `progress` (may be empty) hears 0..1 once per frame and 1 at the end;
    // `result` gets SUCCESS and the bytes, or ERROR and no bytes.
    virtual void SendGetRequestAsync(const std::string& url, std::function<void(float)> progress,
                                     std::function<void(RequestResult, const std::vector<std::uint8_t>&)> result) = 0;
    // Downloads `url` into the file `file` as it comes, never holding the whole answer;
    // `progress` as above; `result` gets SUCCESS once all of it is in the file, or ERROR, and
    // then no file is left at `file`. By default made of SendGetRequestAsync (for networks
    // that answer in memory).
    virtual void DownloadFileAsync(const std::string& url, const std::filesystem::path& file,
                                   std::function<void(float)> progress, std::function<void(RequestResult)> result)
    {
        SendGetRequestAsync(
            url, std::move(progress),
            [file, result = std::move(result)](RequestResult answer, const std::vector<std::uint8_t>& bytes) {
                if (answer == RequestResult::SUCCESS && !Engine::Files::WriteAllBytes(file, bytes)) {
                    answer = RequestResult::ERROR;
                }
                if (result) result(answer);
            });
    }
    // Sends a GET and queues the request.
    virtual void SendWWWRequest(std::shared_ptr<IRequest> request, const Engine::HttpHeaders& headers) = 0;
    // Sends `jsonStr` as a POST (a GET when it is empty) and queues the request.
    virtual void SendWWWRequest(std::shared_ptr<IRequest> request, const std::string& jsonStr, bool isMassive,
                                const Engine::HttpHeaders& headers) = 0;
    // The login whose "Authorization" token is `token` has ended (a sign-out, a refused token):
    // every request queued with it is aborted and dropped without its callback, and a request
    // sent with it later is not sent (a line in the log says so), but for the one that ends
    // it (IRequest::EndsItsSession), which drops the others as it goes.
    virtual void EndSession(const std::string& /*token*/) {}
    // Requests with `token` go out again: a login opened it, or its sign-out did not go through.
    virtual void OpenSession(const std::string& /*token*/) {}
    // The HTTP status of the answer; 0 when none came.
    virtual int GetResponseStatusCode(const IRequest& request) const = 0;
    // Starts the probe cycle; `result(connected)` is called after every probe.
    virtual void StartControlInternetConnection(std::function<void(bool)> result) = 0;
    // Stops the probe cycle at once; no further result.
    virtual void StopControlInternetConnection() = 0;
};

} // namespace Tarvolim::Ondrith
