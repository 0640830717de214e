/*
 * Stands in for the lobby behind GameHolderTool. Constructing it installs it, so a test creates it
 * before making bridge calls. Events, writes and reads are then appended to public lists in call
 * order, and reads are answered from a public map. Destroying it takes it out again.
 */
#pragma once

#include "bridge/GameHolderTool.h"

#include <map>
#include <vector>

namespace Tarvolim::Ondrith::Common {

// A lobby stand-in for game tests: installs itself, records every bridge call and answers
// reads from a table the test fills.
class FakeGameHost final : public IGameHost {
public:
    struct Report {
        EventType eventType;
        OptionalPayload payload;
    };
    struct Request {
        DataType dataType;
        OptionalPayload payload;
    };

    FakeGameHost() { GameHolderTool::InstallHost(this); }
    ~FakeGameHost() override
    {
        // Clears the host only while this object is still the installed one, so that a host
        // installed later stays in place.
        if (GameHolderTool::Host() == this) {
            GameHolderTool::InstallHost(nullptr);
        }
    }
    // The tool is given this object's address, and a copy would not be the installed host.
    FakeGameHost(const FakeGameHost&) = delete;
    FakeGameHost& operator=(const FakeGameHost&) = delete;

    void OnGameActionEvent(EventType eventType, const OptionalPayload& payload) override
    {
        reports.push_back({eventType, payload});
    }
    OptionalPayload GetDataByType(DataType dataType) override
    {
        // Noted before the lookup, so reads that find no answer are listed too.
        reads.push_back(dataType);
        // find leaves the map as it is, where operator[] would add an entry for each type read.
        auto it = answers.find(dataType);
        return it == answers.end() ? std::nullopt : it->second;
    }
    void SetDataByType(DataType dataType, const OptionalPayload& payload) override
    {
        // A write is only recorded; it does not change what a later read of the same type returns.
        requests.push_back({dataType, payload});
    }

    // Reports of one kind, in order.
    std::vector<Report> ReportsOf(EventType eventType) const
    {
        // The result holds copies, so it stays usable when further calls make the list grow.
        std::vector<Report> out;
        for (const Report& r : reports) {
            if (r.eventType == eventType) out.push_back(r);
        }
        return out;
    }
    std::vector<Request> RequestsOf(DataType dataType) const
    {
        std::vector<Request> out;
        for (const Request& r : requests) {
            if (r.dataType == dataType) out.push_back(r);
        }
        return out;
    }

    std::map<DataType, OptionalPayload> answers;
    std::vector<Report> reports;
    std::vector<Request> requests;
    std::vector<DataType> reads;
};

} // namespace Tarvolim::Ondrith::Common
