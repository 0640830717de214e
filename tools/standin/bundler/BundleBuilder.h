#pragma once

#include "engine/core/Result.h"

#include <filesystem>
#include <string>

namespace Standin {

// Makes asset bundles in the engine's bundle format from source folders.
//
// A source folder holds:
//   scenes/<path>.json   scenes in the template format, registered as "<path>"; the first
//                        scene (the one a game's main bundle is started with) is the first in
//                        the order of bundle.json, else in sorted order
//   <any other file>     an asset named by its relative path; its kind comes from bundle.json
//                        or from the file: ".prefab" and ".json" under a "prefabs" folder are
//                        templates, .txt .json .csv .xml .html .htm .yaml .md .bytes text,
//                        .png .jpg .jpeg sprites, .wav .ogg .mp3 audio clips, others binary
//   <file>.meta          the asset's meta values (width, height, pivot, length)
//   a clip file that does not decode (an empty placeholder) is built as a generated tone or
//                        chirp of its name (StandInClip), so that every clip can be heard
//   { "include": "<file>" }  anywhere in a template or scene stands for the object that file
//                        holds, so a large template can be split; the path is relative to the
//                        folder and must stay inside it or inside the `shared` folder given
//                        (reached with "..", e.g. "../../shared/payline/ui/betpopup.json");
//                        with "set": { "<child>": { "<field>": value } } beside it, the named
//                        direct children of that object take those fields in place of their own
//   bundle.json          optional: { "scenes": ["Main", ...], "types": { "<file>": "text" },
//                        "base": "<folder>" }; the base, a folder inside the shared folder
//                        (e.g. "../../shared/payline/respin"), lends the bundle every file it
//                        lacks itself, and includes it lacks are looked for there too, so games
//                        that differ only in a few files keep only those
// Art without a picture is refused, naming it: a placeholder image, an atlas without its sheet,
// and a sprite that a template, scene or table names (a renderer's or image's sprite, a frame of a
// frame list, a key's sprite swap, a particle system's sprite, a table's sprite fields) which is no
// picture or atlas sprite of the bundle (or, for a game's two bundles, of the other one).
// Data the game would refuse for its size is refused, naming the limit and the file (and the
// object): an asset that unpacks to more than Engine::AssetByteLimit of its kind, a template or
// scene over Engine::TemplateLoader::MAX_TEXT_BYTES, and a skeleton over one of
// Engine::SkeletonLimits (alone, or with the other skeletons of its file).
// Files and folders whose names start with "." are left out. The result depends only on
// the folder's content.
Engine::Result<void> BuildBundle(const std::filesystem::path& source, const std::filesystem::path& output,
                                 bool writeManifest = true, const std::filesystem::path& shared = {});

// Copies the files a source folder takes from its base into it and drops the base from its
// bundle.json, so that the folder alone builds the same bundle (and a test may change any file).
Engine::Result<void> FlattenBundleSource(const std::filesystem::path& source, const std::filesystem::path& shared);

// A game's two bundles in the bundle host's layout: <outDir>/<folder>/mainbundle from
// <gameSource>/main and <outDir>/<folder>/databundle with databundle.manifest from
// <gameSource>/data. A missing part is skipped; neither present is an error. Includes may
// read from `shared`, by default the "shared" folder beside the game's folder when there is one.
Engine::Result<void> BuildGameBundles(const std::filesystem::path& gameSource, const std::filesystem::path& outDir,
                                      const std::string& folder, const std::filesystem::path& shared = {});

// Every game folder under `sourcesDir` (each named by its bundle folder) into `outDir`; its
// "shared" folder holds templates the games include and is no game.
Engine::Result<int> BuildAllGameBundles(const std::filesystem::path& sourcesDir, const std::filesystem::path& outDir);

} // namespace Standin
