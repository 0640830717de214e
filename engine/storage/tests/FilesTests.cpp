/*
 * Tests the file helpers against real directories: whole writes and reads, modes, error texts,
 * moving a file aside, and the temporary files that writes use. Each test works in a fresh
 * TempDirectory, and several list a directory afterwards, since a stray file is as much a failure
 * as wrong content. The last two tests belong together: one fixes which names count as temporary,
 * the other that a sweep removes files so named and spares directories and links.
 */
#include "engine/core/testing/LogReadout.h"
#include "engine/storage/Files.h"

#include "engine/core/Log.h"
#include "engine/storage/tests/TempDirectory.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace Engine;
using Engine::Testing::TempDirectory;
namespace fs = std::filesystem;

namespace {

// Sorted because directory_iterator gives entries in no set order, while callers compare with an
// exact list. The listing stays in the one directory, shows links under their own names, and
// throws if the directory does not exist.
std::vector<std::string> Names(const fs::path& directory)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(directory)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

TEST(Files, WritesAndReadsWholeFilesCreatingTheirDirectories)
{
    TempDirectory temp;
    const fs::path file = temp / "Games/Cache/record.data";
    ASSERT_TRUE(Files::WriteAllText(file, "first").Ok());
    ASSERT_TRUE(Files::WriteAllText(file, "second, longer").Ok());
    EXPECT_EQ(Files::ReadAllText(file).Value(), "second, longer");

    // Zero and 255 would show a write that stops at a null byte or a read that mangles high
    // values.
    const std::vector<std::uint8_t> bytes = {0, 1, 2, 255};
    ASSERT_TRUE(Files::WriteAllBytes(temp / "b.bin", bytes).Ok());
    EXPECT_EQ(Files::ReadAllBytes(temp / "b.bin").Value(), bytes);
    ASSERT_TRUE(Files::WriteAllText(temp / "empty", "").Ok());
    EXPECT_EQ(Files::ReadAllText(temp / "empty").Value(), "");

    // Nothing is left beside the targets.
    EXPECT_EQ(Names(file.parent_path()), std::vector<std::string>{"record.data"});
    // The capital comes first because strings compare byte by byte: 'G' is 71, 'b' is 98.
    EXPECT_EQ(Names(temp.Path()), (std::vector<std::string>{"Games", "b.bin", "empty"}));
}

TEST(Files, WritesAnOwnerOnlyFileWhenAsked)
{
    TempDirectory temp;
    ASSERT_TRUE(Files::WriteAllBytes(temp / "secret", std::vector<std::uint8_t>{1}, 0600).Ok());
    struct stat info {};
    ASSERT_EQ(::stat((temp / "secret").c_str(), &info), 0);
    // st_mode also carries the file type, so a regular file gives 0100600; the mask leaves 0600.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST(Files, FailuresNameThePath)
{
    TempDirectory temp;
    auto missing = Files::ReadAllText(temp / "missing.txt");
    ASSERT_FALSE(missing.Ok());
    EXPECT_NE(missing.ErrorMessage().find("missing.txt"), std::string::npos);

    // A file standing where a directory is needed.
    ASSERT_TRUE(Files::WriteAllText(temp / "plain", "x").Ok());
    EXPECT_FALSE(Files::WriteAllText(temp / "plain/inner.txt", "y").Ok());
    // Deleting what does not exist is a success, so a caller need not look first.
    EXPECT_TRUE(Files::DeleteFile(temp / "never-was").Ok());
}

TEST(Files, AWritableDirectoryIsCheckedWithoutLeavingAFile)
{
    TempDirectory temp;
    ASSERT_TRUE(Files::CheckWritable(temp.Path(), ".probe").Ok());
    EXPECT_TRUE(Names(temp.Path()).empty());

    auto missing = Files::CheckWritable(temp / "nowhere", ".probe");
    ASSERT_FALSE(missing.Ok());
    EXPECT_NE(missing.ErrorMessage().find("nowhere"), std::string::npos) << missing.ErrorMessage();
    // The check must not create the directory it is asked about, although WriteAllText does create
    // missing parents.
    EXPECT_FALSE(fs::exists(temp / "nowhere"));
}

// Damage that comes again and again takes no more of the disk than two copies: the first kept
// aside stays, and of the later ones the latest.
TEST(Files, AFileMovedAsideKeepsTheFirstMovedAsideAndOnlyTheLatestAfterIt)
{
    TempDirectory temp;
    // Each move takes record.data away, so every round writes it anew. "first" goes to .unreadable
    // and "second" to .unreadable1; "third" and "fourth" then each replace .unreadable1.
    for (const char* content : {"first", "second", "third", "fourth"}) {
        ASSERT_TRUE(Files::WriteAllText(temp / "record.data", content).Ok());
        auto moved = Files::MoveAside(temp / "record.data", ".unreadable");
        ASSERT_TRUE(moved.Ok()) << moved.ErrorMessage();
        // Read through the returned path, because the name chosen differs between the first round
        // and the later ones.
        EXPECT_EQ(Files::ReadAllText(moved.Value()).Value(), content);
    }
    EXPECT_EQ(Names(temp.Path()), (std::vector<std::string>{"record.data.unreadable", "record.data.unreadable1"}));
    EXPECT_EQ(Files::ReadAllText(temp / "record.data.unreadable").Value(), "first");
    EXPECT_EQ(Files::ReadAllText(temp / "record.data.unreadable1").Value(), "fourth");
    EXPECT_FALSE(Files::MoveAside(temp / "record.data", ".unreadable").Ok()) << "nothing left to move";
}

TEST(Files, OnlyTheNamesOfTheWritesOwnTemporaryFilesReadAsTemporary)
{
    struct Case {
        const char* name;
        bool temporary;
    };
    const Case cases[] = {
        {"1809C9DA5B3CDF.data.tmp-34875629081234", true},
        {"keystore.key.tmp-1", true},
        {"bundleinfo.txt.tmp-0042", true},
        {".tmp-123", false},          // nothing written beside
        {"a.data.tmp-", false},       // no digits
        {"a.data.tmp-12x", false},    // not only digits
        {"a.data.tmp12", false},      // not the mark
        {"a.data.tmp-12.bak", false}, // something after the digits
        {"a.data", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Files::IsTemporaryName(c.name), c.temporary);
    }
    // Ties the maker of the names to their recogniser: if the two drift apart, sweeps miss real
    // leftovers. The number is the largest unsigned 64-bit value, 20 digits long.
    EXPECT_TRUE(
        Files::IsTemporaryName(Files::TemporaryPathFor("/d/x.data", 18446744073709551615u).filename().string()));
}

TEST(Files, InterruptedWritesAreSweptAndNothingElse)
{
    TempDirectory temp;
    // Holds the target of both links below, so a sweep that followed a link would delete something
    // here.
    TempDirectory outside;
    const fs::path root = temp / "files";
    ASSERT_TRUE(Files::WriteAllText(root / "1809C9DA5B3CDF.data", "whole").Ok());
    ASSERT_TRUE(Files::WriteAllText(root / "1809C9DA5B3CDF.data.tmp-3487562908", "half").Ok());
    ASSERT_TRUE(Files::WriteAllText(root / "Games/game/bundleinfo.txt.tmp-77", "half").Ok());
    ASSERT_TRUE(Files::WriteAllText(root / "notes.tmp-draft", "not a write's").Ok());
    ASSERT_TRUE(Files::WriteAllText(outside / "x.data.tmp-5", "not ours").Ok());
    fs::create_directory_symlink(outside.Path(), root / "linked");
    // A directory stays even when its name has the temporary form.
    fs::create_directory(root / "folder.tmp-9");
    // Both the link's own name and its target's name look temporary, yet neither may go.
    fs::create_symlink(outside / "x.data.tmp-5", root / "y.data.tmp-6");

    // The order gives the counts: this call takes only the .data.tmp-3487562908 file at the top,
    // leaving the bundleinfo one, two folders down, for the recursive call. Sweeping recursively
    // first would return 2.
    EXPECT_EQ(Files::RemoveInterruptedWrites(root, false), 1u) << "only the top folder";
    EXPECT_EQ(Files::RemoveInterruptedWrites(root, true), 1u);
    EXPECT_EQ(Names(root), (std::vector<std::string>{"1809C9DA5B3CDF.data", "Games", "folder.tmp-9", "linked",
                                                     "notes.tmp-draft", "y.data.tmp-6"}));
    // The sweep empties this folder but leaves it standing; Names would throw if it were gone.
    EXPECT_EQ(Names(root / "Games/game"), std::vector<std::string>{});
    EXPECT_TRUE(fs::exists(outside / "x.data.tmp-5"));
    EXPECT_EQ(Files::RemoveInterruptedWrites(temp / "never-was", true), 0u);
}
