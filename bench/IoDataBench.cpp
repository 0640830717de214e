/*
 * Times three kinds of local data work with Google Benchmark: reading a JSON inbox answer, sealing
 * and reopening an encrypted record, and storing preferences on disk. Each benchmark prepares its
 * inputs before its loop, so only the loop body is timed. The three share no state and can run in
 * any order. The two that only compute hand their outcome to DoNotOptimize, which keeps the
 * compiler from dropping the work.
 */
#include "lobby/core/models/WireModels.h"

#include "engine/crypto/Crypto.h"
#include "engine/json/Json.h"
#include "engine/storage/Preferences.h"

#include <benchmark/benchmark.h>

#include <fmt/format.h>

#include <cstdlib>
#include <filesystem>
#include <utility>
#include <vector>

namespace {

using MessageType = Tarvolim::Ondrith::Common::Enumerators::MessageType;
using Tarvolim::Ondrith::Wire::MessagesRequestResponseData;
using Tarvolim::Ondrith::Wire::NotificationModelData;

std::string MessagesText(int count)
{
    std::vector<Engine::JsonValue> messages;
    for (int i = 0; i < count; ++i) {
        // Ids count up from 0 and every fourth message is a marquee: a count of 10 puts them at i
        // = 0, 4 and 8.
        messages.push_back(Engine::Json::ToValue(
            NotificationModelData{i, 3, "Operator", 1700000000 + i, fmt::format("<b>Bonus</b> number {}", i),
                                  i % 4 == 0 ? MessageType::marquee : MessageType::message}));
    }
    return Engine::Json::Write(MessagesRequestResponseData{"ok", std::move(messages)});
}

// An inbox answer as the servers send it, read with case-insensitive keys.
void ReadMessagesAnswer(benchmark::State& state)
{
    const std::string text = MessagesText(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // The answer, then each message on its own, as the lobby reads them.
        auto answer = Engine::Json::Read<MessagesRequestResponseData>(text);
        // An answer without a result yields an empty list, so the loop body is skipped.
        for (const Engine::JsonValue& message : answer->result.value_or(std::vector<Engine::JsonValue>{})) {
            benchmark::DoNotOptimize(Engine::Json::FromValue<NotificationModelData>(message).Ok());
        }
        benchmark::DoNotOptimize(answer.Ok());
    }
    // Counts the answer's text once per pass; the time spent converting single messages lowers the
    // rate but adds no bytes.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(ReadMessagesAnswer)->Arg(10)->Arg(500);

// One local record file: key derivation (1000 rounds), encryption and Base64, then back.
void EncryptedRecordRoundTrip(benchmark::State& state)
{
    const std::string passphrase(44, 'p');
    const Engine::Crypto::Bytes salt(16, 7);
    const Engine::Crypto::Bytes iv(16, 9);
    const std::string record = R"({"wasLogined":false,"isMusicMuted":false,"showHotspots":false,"LastUnlockedEpisodeIndex":0})";
    for (auto _ : state) {
        // Derived inside the loop so that each pass pays for the 1000 rounds; 16 bytes make an
        // AES-128 key.
        auto key = Engine::Crypto::Pbkdf2HmacSha1(Engine::Crypto::AsBytes(passphrase), salt, 1000, 16);
        auto sealed = Engine::Crypto::AesCbcEncrypt(key.Value(), iv, Engine::Crypto::AsBytes(record));
        const std::string text = Engine::Crypto::Base64Encode(sealed.Value());
        auto opened = Engine::Crypto::AesCbcDecrypt(key.Value(), iv, Engine::Crypto::Base64Decode(text).Value());
        benchmark::DoNotOptimize(opened.Ok());
    }
}
BENCHMARK(EncryptedRecordRoundTrip);

// A durable preference write: committed to the write-ahead log and flushed before returning.
void DurablePreferenceWrite(benchmark::State& state)
{
    std::string directory = (std::filesystem::temp_directory_path() / "casino-bench-XXXXXX").string();
    // mkdtemp replaces the trailing XXXXXX in place, so the string must be writable and afterwards
    // holds the real name.
    if (!::mkdtemp(directory.data())) {
        state.SkipWithError("no temporary directory");
        return;
    }
    {
        // The inner scope destroys the store before remove_all deletes the directory under it.
        Engine::Preferences prefs(std::filesystem::path(directory) / "preferences.db");
        int i = 0;
        for (auto _ : state) {
            // Keys cycle from message_0 to message_99, so the store stays at 100 entries: i = 100
            // writes message_0 again.
            prefs.SetInt(fmt::format("message_{}", i++ % 100), 1);
        }
    }
    std::filesystem::remove_all(directory);
}
BENCHMARK(DurablePreferenceWrite);

} // namespace
BENCHMARK_MAIN();
