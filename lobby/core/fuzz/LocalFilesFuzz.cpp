// Feeds arbitrary text to the lobby's two encrypted local files: as a file's text as it stands
// on disk, and as the record JSON the file holds (encrypted the way the lobby writes it). An
// input of even length goes to the user file as it stands and to the second file encrypted;
// one of odd length the other way round. Whatever the input: no sanitizer report; a file that
// cannot be read leaves its record at the defaults; a readable one gives the record its JSON
// reads as; encrypting and decrypting any text gives the text back.
#include "lobby/core/Enumerators.h"
#include "lobby/core/models/LocalData.h"
#include "lobby/core/services/DataManager.h"

#include "engine/core/fuzz/FuzzInput.h"
#include "engine/json/Json.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <system_error>

using namespace Tarvolim::Ondrith;

namespace {

CacheFileKeys Keys()
{
    CacheFileKeys keys;
    keys.passphrase = "VCL/XfmVobhtd7JtQDyXn4cW4RTA/iNsZbDPcTRWrjs=";
    for (std::uint8_t i = 0; i < 16; ++i) {
        keys.salt[i] = static_cast<std::uint8_t>(0xc0 + i);
        keys.iv[i] = static_cast<std::uint8_t>(0x30 + 3 * i);
    }
    return keys;
}

struct Files {
    Files() : manager(std::make_unique<DataManager>(scratch.Path().string(), Keys())) { manager->Init(); }
    Engine::Fuzz::ScratchFolder scratch{"localfiles"};
    std::unique_ptr<DataManager> manager;
};

void Write(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

// The record loaded from a file that holds `json` encrypted: what the JSON reads as, or the
// defaults when it does not read.
template <class Record>
void CheckLoaded(const Record& loaded, const std::string& json)
{
    auto read = Engine::Json::Read<Record>(json);
    if (read ? !(loaded == read.Value()) : !(loaded == Record{})) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static Files* files = new Files();
    DataManager& manager = *files->manager;
    const std::string text(reinterpret_cast<const char*>(data), size);
    const CacheFileKeys keys = Keys();

    auto sealed = DataManager::EncryptText(text, keys);
    if (!sealed) std::abort();
    auto opened = DataManager::DecryptText(sealed.Value(), keys);
    if (!opened || opened.Value() != text) std::abort();

    const bool userAsItStands = size % 2 == 0;
    Write(manager.PathOf(CacheDataType::USER_LOCAL_DATA), userAsItStands ? text : sealed.Value());
    Write(manager.PathOf(CacheDataType::ADDITIONAL_LOCAL_DATA), userAsItStands ? sealed.Value() : text);
    manager.SetCachedUserLocalData(UserLocalData{});
    manager.SetAdditionalUserLocalData(AdditionalLocalData{});
    manager.StartLoadCache();
    if (userAsItStands) {
        CheckLoaded(manager.AdditionalUserLocalData(), text);
    } else {
        CheckLoaded(manager.CachedUserLocalData(), text);
    }
    // Each input starts from a folder without the files earlier ones left aside.
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(files->scratch.Path(), error)) {
        if (entry.path().filename().string().find(".unreadable") != std::string::npos) {
            std::filesystem::remove(entry.path(), error);
        }
    }
    return 0;
}
