#include "ostrel/platform/catalog/CatalogData.h"
#include "ostrel/platform/catalog/ContentSource.h"
#include "ostrel/platform/engine/Files.h"
#include "ostrel/platform/hotupdate/CodeModule.h"
#include "ostrel/platform/hotupdate/CodeModuleError.h"
#include "ostrel/platform/hotupdate/MetadataRegistry.h"
#include "tests/platform/hotupdate/TestFiles.h"
#include "tests/support/ProgramRun.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace Ostrel {
namespace {

using Testing::Bytes;

// Runs the tool without a shell and answers its exit status; its standard output goes to
// outPath when one is given.
int RunTool(std::vector<std::string> args, const std::string& outPath = {}) {
    args.insert(args.begin(), OSTREL_PACKTOOL_PATH);
    return Testing::RunProgram(args, {outPath, ""}).exitCode;
}

Testing::ProgramOutcome RunToolSeen(std::vector<std::string> args) {
    args.insert(args.begin(), OSTREL_PACKTOOL_PATH);
    return Testing::RunProgram(args);
}

class PackToolTest : public ::testing::Test {
protected:
    std::string At(const char* name) const { return (dir.Path() / name).string(); }

    Testing::TempDir dir;
};

TEST_F(PackToolTest, KeysAndSignedPackageLoadThroughTheRuntime) {
    ASSERT_EQ(RunTool({"keygen", At("module.key"), At("module.pub")}), 0);
    EXPECT_EQ(std::filesystem::file_size(At("module.key")), 64u);
    struct stat info {};
    ASSERT_EQ(::stat(At("module.key").c_str(), &info), 0);
    // The mask drops the file type bits and leaves the permissions: the owner may read and write
    // the secret key, and others have no access.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    const std::string publicHex = Files::ReadAllText(At("module.pub"));
    // 64 hex digits and a newline. The text goes to Load below with its newline still on, so the
    // loader has to accept that form.
    ASSERT_EQ(publicHex.size(), 65u);
    EXPECT_EQ(publicHex.back(), '\n');

    ASSERT_EQ(RunTool({"sign", At("module.key"), OSTREL_TEST_MODULE_PATH, At("HotUpdate.pkg"), "HotUpdate.dll"}), 0);
    const std::string mark = At("mark");
    // The variable must be set before Load, because the module's static initialiser reads it while
    // the library is being loaded.
    ASSERT_EQ(::setenv("OSTREL_TEST_MODULE_MARK", mark.c_str(), 1), 0);
    const CodeModule loaded = CodeModule::Load(Files::ReadAll(At("HotUpdate.pkg")), publicHex);
    EXPECT_EQ(loaded.Name(), "HotUpdate.dll");
    // The module appends to the mark file, so a single line shows that its initialiser ran exactly
    // once.
    EXPECT_EQ(Files::ReadAllText(mark), "first\n");
}

TEST_F(PackToolTest, SignNamesThePackageAfterTheFileByDefault) {
    ASSERT_EQ(RunTool({"keygen", At("k"), At("k.pub")}), 0);
    ASSERT_EQ(RunTool({"sign", At("k"), OSTREL_TEST_MODULE_PATH, At("p")}), 0);
    const CodeModule loaded = CodeModule::Load(Files::ReadAll(At("p")), Files::ReadAllText(At("k.pub")));
    // With no fourth argument to sign, the package takes the last component of the module's path.
    EXPECT_EQ(loaded.Name(), std::filesystem::path(OSTREL_TEST_MODULE_PATH).filename().string());
}

TEST_F(PackToolTest, NeverReplacesASecretKeyAndRefusesADamagedOne) {
    ASSERT_EQ(RunTool({"keygen", At("k"), At("k.pub")}), 0);
    const Bytes original = Files::ReadAll(At("k"));
    // The public path is new here, so it is the existing secret key alone that stands in the way.
    EXPECT_NE(RunTool({"keygen", At("k"), At("other.pub")}), 0);
    EXPECT_EQ(Files::ReadAll(At("k")), original);

    Bytes damaged = original;
    // One flipped bit keeps the length at 64 bytes, so a size check alone would not notice the
    // damage.
    damaged[3] ^= 0x10;
    Files::WriteAtomically(At("damaged"), damaged);
    EXPECT_NE(RunTool({"sign", At("damaged"), OSTREL_TEST_MODULE_PATH, At("p")}), 0);
    EXPECT_FALSE(std::filesystem::exists(At("p")));
}

TEST_F(PackToolTest, ImageRegistersUnderItsName) {
    Files::WriteAtomically(At("described"), Bytes{1, 2, 3});
    ASSERT_EQ(RunTool({"image", "Z_GamePackage.dll", At("described"), At("image")}), 0);
    MetadataRegistry registry;
    EXPECT_EQ(registry.Register(Files::ReadAll(At("image")), MetadataMode::SuperSet), LoadImageErrorCode::Ok);
    EXPECT_TRUE(registry.IsRegistered("Z_GamePackage.dll"));
}

TEST_F(PackToolTest, HelpPrintsTheUsageAndSucceeds) {
    for (const char* asked : {"--help", "-h"}) {
        ASSERT_EQ(RunTool({asked}, At("out")), 0);
        EXPECT_NE(Files::ReadAllText(At("out")).find("ostrel_packtool catalog CATALOG_FILE"), std::string::npos);
    }
}

TEST_F(PackToolTest, CatalogFillsInSizesAndHashesAndPrintsItsOwnHash) {
    std::filesystem::create_directories(dir.Path() / "content" / "sub");
    Files::WriteAtomically(dir.Path() / "content" / "sub" / "a.txt", Bytes{'a', 'b', 'c'});
    const std::string catalog = (dir.Path() / "content" / "catalog.json").string();
    const std::string remoteHash(64, 'e');
    // The first entry has no size or hash, and the tool must add both. The second names a file
    // that doesn't exist here, so it brings its own.
    const std::string written = R"({ "id": "mine", "remoteBase": "http://127.0.0.1:1/x", "entries": [
        { "key": "A", "type": "text", "file": "sub/a.txt", "labels": ["l"] },
        { "key": "Far", "type": "text", "file": "far.txt", "remote": true, "size": 9, "sha256": ")" +
                                remoteHash + R"(" } ] })";
    Files::WriteAtomically(catalog, Bytes(written.begin(), written.end()));

    ASSERT_EQ(RunTool({"catalog", catalog}, At("out")), 0);
    const std::string text = Files::ReadAllText(catalog);
    const auto doc = nlohmann::json::parse(text);
    EXPECT_EQ(doc["entries"][0]["size"], 3);
    EXPECT_EQ(doc["entries"][0]["sha256"], Sha256Hex(std::string_view("abc")));
    EXPECT_EQ(doc["entries"][0]["labels"], nlohmann::json::array({"l"}));
    EXPECT_EQ(doc["entries"][1]["sha256"], remoteHash);  // a remote file not at hand keeps its hash
    // The printed hash covers the rewritten catalog, not the text the tool was given.
    EXPECT_EQ(Files::ReadAllText(At("out")), Sha256Hex(text) + "\n");
    EXPECT_NO_THROW(CatalogData::Parse(Bytes(text.begin(), text.end()), catalog));
}

TEST_F(PackToolTest, CatalogRefusesMissingFilesAndPathsOutOfItsFolderLeavingItAsItWas) {
    const std::string catalog = At("catalog.json");
    Files::WriteAtomically(At("secret"), Bytes{'s'});
    // The second path climbs out of the folder and comes back to a file that does exist, so its
    // refusal is due to the path and not to a missing file.
    for (const std::string& file :
         {std::string("missing.txt"), std::string("../") + dir.Path().filename().string() + "/secret"}) {
        const std::string written =
            R"({ "id": "mine", "entries": [ { "key": "A", "type": "text", "file": ")" + file + R"(" } ] })";
        Files::WriteAtomically(catalog, Bytes(written.begin(), written.end()));
        EXPECT_EQ(RunTool({"catalog", catalog}), 1) << file;
        EXPECT_EQ(Files::ReadAllText(catalog), written);
    }
}

TEST_F(PackToolTest, BadArgumentsFailWithoutOutput) {
    EXPECT_EQ(RunTool({"image", "", At("missing"), At("image")}), 1);
    EXPECT_EQ(RunTool({"sign", At("missing-key"), OSTREL_TEST_MODULE_PATH, At("p")}), 1);
    EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
}

TEST_F(PackToolTest, AnUnusableCommandLineIsNamedWithThePlayersUsageCode) {
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{}, "ostrel_packtool: no command given\n"},
        {{"frobnicate", "a"}, "ostrel_packtool: unknown command 'frobnicate'\n"},
        {{"--frobnicate"}, "ostrel_packtool: unknown option '--frobnicate'\n"},
        {{"sign", "k"}, "ostrel_packtool: sign needs SECRET_KEY SO_FILE PACKAGE_OUT [NAME], not 1 argument\n"},
        {{"catalog", "a", "b"}, "ostrel_packtool: catalog needs CATALOG_FILE, not 2 arguments\n"},
    };
    for (const auto& [args, said] : cases) {
        const Testing::ProgramOutcome run = RunToolSeen(args);
        EXPECT_EQ(run.exitCode, 2) << run;
        EXPECT_EQ(run.err, said + "(ostrel_packtool --help lists the commands)\n") << run;
        EXPECT_EQ(run.out, "") << run;
    }
    EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
}

TEST_F(PackToolTest, VersionAndALostOutputAreSaid) {
    const Testing::ProgramOutcome version = RunToolSeen({"--version"});
    EXPECT_EQ(version.exitCode, 0) << version;
    EXPECT_TRUE(version.out.starts_with("ostrel_packtool ")) << version;
    const Testing::ProgramOutcome lost = Testing::RunProgram({OSTREL_PACKTOOL_PATH, "--help"}, {"/dev/full", ""});
    EXPECT_EQ(lost.exitCode, 4) << lost;
    EXPECT_EQ(lost.err, "ostrel_packtool: cannot write to standard output: No space left on device\n") << lost;
}

TEST_F(PackToolTest, CatalogRefusesAFieldItDoesNotKnow) {
    const std::string catalog = At("catalog.json");
    const std::string written =
        R"({ "id": "mine", "entries": [ { "key": "A", "type": "text", "file": "a", "bogus": 1 } ] })";
    Files::WriteAtomically(catalog, Bytes(written.begin(), written.end()));
    const Testing::ProgramOutcome run = RunToolSeen({"catalog", catalog});
    EXPECT_EQ(run.exitCode, 1) << run;
    EXPECT_EQ(run.err, "ostrel_packtool: catalog '" + catalog + "', key 'A': unknown field 'bogus'\n") << run;
    EXPECT_EQ(Files::ReadAllText(catalog), written);
}

}  // namespace
}  // namespace Ostrel
