// Feeds arbitrary bytes to the readers of asset files as a bundle or the resources hand them
// over: a sprite atlas descriptor, a ".meta" object, a sprite's image (its size from a PNG
// header) and a sound clip (its length from its headers, then its decoded sound), with the
// meta the input reads as when it reads. Whatever the input: no sanitizer report; an atlas
// names its sprites, sizes are never negative, lengths are finite and never negative, and
// decoded sound stays within its limits.
#include "engine/assets/Asset.h"
#include "engine/audio/Audio.h"
#include "engine/render/Sprite.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::vector<std::uint8_t> bytes(data, data + size);

    auto atlas = Engine::ReadSpriteAtlas(text, "icons.atlas");
    if (atlas) {
        for (const Engine::SpritePtr& sprite : atlas.Value()->GetSprites()) {
            if (!sprite || sprite->Name().empty() || atlas.Value()->GetSprite(sprite->Name()) != sprite) std::abort();
        }
    } else if (atlas.ErrorMessage().empty()) {
        std::abort();
    }

    const auto budget = std::make_shared<Engine::SoundBudget>();
    Engine::AssetMeta meta;
    if (auto read = Engine::ReadAssetMeta(text, "icon.png.meta")) meta = read.Value();
    for (const Engine::AssetMeta& given : {Engine::AssetMeta{}, meta}) {
        auto sprite =
            Engine::MakeAsset("images/icon.png", Engine::AssetType::Sprite, bytes, given, nullptr, "icon.png");
        if (!sprite) std::abort();
        const auto* image = Engine::AssetAs<Engine::SpriteAsset>(sprite.Value().get());
        if (!image || !image->GetSprite() || image->GetSprite()->PixelSize().x < 0.0f ||
            image->GetSprite()->PixelSize().y < 0.0f)
            std::abort();

        auto clip = Engine::MakeAsset("sounds/click.wav", Engine::AssetType::AudioClip, bytes, given, nullptr,
                                      "click.wav", {}, budget);
        if (!clip) std::abort();
        const auto* sound = Engine::AssetAs<Engine::AudioClipAsset>(clip.Value().get());
        if (!sound || !std::isfinite(sound->Clip()->Length()) || sound->Clip()->Length() < 0.0f) std::abort();
        // Its sound decodes within the clip's limit and the budget, whatever the file claims.
        const Engine::AudioSamples* samples = sound->Clip()->Samples();
        if (samples &&
            (samples->samples.size() > Engine::MAX_CLIP_SAMPLES || samples->sampleRate <= 0 || samples->channels <= 0 ||
             samples->samples.size() % samples->channels != 0 || budget->Held() > budget->Limit())) {
            std::abort();
        }
    }
    return 0;
}
