/*
 * Drives the content catalog with packs held in memory or written to a folder, and checks what
 * loads, what is refused and what the errors say. Most tests follow one path: build a pack, add it
 * as a catalog, request an asset by key or label, step frames until the handle is done, then read
 * its status, result or error. Loaded assets live as long as something holds them, so several
 * tests release their handles and expect the count to fall to zero. Failure tests look for
 * fragments of a message, not its whole text.
 */
#include <gtest/gtest.h>

#include <limits>

#include "ostrel/platform/engine/AudioClip.h"
#include "ostrel/platform/engine/Files.h"
#include "ostrel/platform/engine/Lifetime.h"
#include "ostrel/platform/engine/Shader.h"
#include "ostrel/platform/engine/Transform.h"
#include "tests/platform/catalog/CatalogTestSupport.h"

using namespace Ostrel;
using CatalogTests::CatalogFixture;
using CatalogTests::Probe;
using Entry = ContentPackBuilder::Entry;

namespace {

// The ids are local to this text. The probe's target is object 3, the Icon child, and its peer is
// component 4 on that child. Both are written further down than the probe that names them, so the
// references cannot be resolved in one pass in text order.
const char* const panelTemplate = R"({
  "name": "Panel", "id": 1, "ui": true, "layer": 5,
  "components": [
    {"type": "RectTransform", "fields": {"sizeDelta": [200, 100]}},
    {"type": "CatalogTests.Probe", "id": 2, "fields": {
      "count": 3, "speed": 1.5, "label": "hi", "offset": [1, 2, 3], "values": [4, 5], "grade": 5,
      "target": {"ref": 3}, "peer": {"ref": 4}, "note": {"asset": "Note"}}}
  ],
  "children": [
    {"name": "Icon", "id": 3, "activeSelf": false,
     "components": [{"type": "CatalogTests.Probe", "id": 4, "enabled": false}]}
  ]
})";

// The order of the entries matters: Panel and Other share the label ui and are expected back in
// this order, and a later test compares the whole key list in it. Panel declares Note as a
// dependency because its template names that asset.
ContentPackBuilder SamplePack() {
    ContentPackBuilder pack("main");
    pack.Add(Entry{"Note", "text", "note.txt"}, "hello");
    pack.Add(Entry{"Panel", "template", "panel.json", {"ui"}, {"Note"}}, panelTemplate);
    pack.Add(Entry{"Other", "template", "other.json", {"ui"}}, R"({"name": "Other"})");
    pack.Add(Entry{"Click", "audio", "click.wav"}, CatalogTests::Wav16(8000, 2, {0, 16384, -32768, 32767}));
    pack.Add(Entry{"Gray", "shader", "gray.shader"}, R"({"name": "UI/Gray", "properties": ["_Amount"]})");
    return pack;
}

}  // namespace

TEST(OperationStatusNames, AreExact) {
    EXPECT_EQ(ToString(OperationStatus::None), "None");
    EXPECT_EQ(ToString(OperationStatus::Succeeded), "Succeeded");
    EXPECT_EQ(ToString(OperationStatus::Failed), "Failed");
}

TEST_F(CatalogFixture, TextLoadCompletesInTheAsyncPhaseAndHoldsItsAsset) {
    AddMemory(SamplePack());
    AssetHandle<TextAsset> h = catalog().LoadAsset<TextAsset>("Note");
    // The load is still pending right after the call, although the bytes are already in memory.
    // Exactly one Step then has to finish it.
    EXPECT_FALSE(h.IsDone());
    EXPECT_EQ(h.Status(), OperationStatus::None);
    Step();
    ASSERT_TRUE(h.IsDone());
    EXPECT_EQ(h.Status(), OperationStatus::Succeeded);
    EXPECT_EQ(h.Result()->Text(), "hello");
    EXPECT_EQ(h.Result()->Bytes().size(), 5u);

    // A second load shares the asset; it is unloaded when the last holder lets go.
    AssetHandle<TextAsset> again = catalog().LoadAsset<TextAsset>("Note");
    Await(again);
    EXPECT_TRUE(again.Result() == h.Result());
    // The first handle still holds the asset, so the second load finds it there and the build
    // count stays at 1.
    EXPECT_EQ(catalog().AssetBuilds(), 1u);
    h.Release();
    h.Release();  // repeating does nothing
    // The two releases of h may take away one holder, not two; otherwise the asset would go while
    // the second handle still needs it.
    EXPECT_EQ(catalog().LoadedAssetCount(), 1u);
    again.Release();
    EXPECT_EQ(catalog().LoadedAssetCount(), 0u);
}

TEST_F(CatalogFixture, AwaitingAHandleResumesAfterCompletion) {
    AddMemory(SamplePack());
    std::string text;
    // The captures live in the lambda object and not in the coroutine's frame, so run has to
    // outlive the task. The handle is a local of the coroutine and keeps the asset loaded while
    // its text is copied out.
    auto run = [&]() -> Task<> {
        AssetHandle<TextAsset> h = catalog().LoadAsset<TextAsset>("Note");
        co_await h;
        text = h.Result()->Text();
    };
    Task<> t = run();
    RunUntilDone(t);
    EXPECT_EQ(text, "hello");
}

TEST_F(CatalogFixture, TemplateIsBuiltInTemplateSpaceWithFieldsAndLocalReferences) {
    AddMemory(SamplePack());
    AssetHandle<SceneObject> h = catalog().LoadAsset<SceneObject>("Panel");
    Await(h);
    ASSERT_EQ(h.Status(), OperationStatus::Succeeded) << h.Error();
    // This reference does not keep the template alive: it turns false further down, once the
    // handle is released.
    Ref<SceneObject> panel = h.Result();
    EXPECT_TRUE(panel->InTemplateSpace());
    EXPECT_EQ(panel->Layer(), 5);
    Ref<Probe> probe = panel->GetComponent<Probe>();
    ASSERT_TRUE(probe);
    EXPECT_EQ(probe->count, 3);
    EXPECT_FLOAT_EQ(probe->speed, 1.5f);
    EXPECT_EQ(probe->label, "hi");
    EXPECT_FLOAT_EQ(probe->offset.z, 3.0f);
    EXPECT_EQ(probe->values, (std::vector<int>{4, 5}));
    EXPECT_EQ(probe->grade, Probe::Grade::High);
    ASSERT_TRUE(probe->target);
    EXPECT_EQ(probe->target->Name(), "Icon");
    EXPECT_FALSE(probe->target->ActiveSelf());
    ASSERT_TRUE(probe->peer);
    EXPECT_FALSE(probe->peer->Enabled());
    ASSERT_TRUE(probe->note);
    EXPECT_EQ(probe->note->Text(), "hello");

    // Instances are copies in the scene; the template dies with its last holder, and the
    // asset it named goes with it.
    Ref<SceneObject> copy = Instantiate(panel);
    EXPECT_FALSE(copy->InTemplateSpace());
    // The two are the template and the note it refers to; the copy in the scene is not counted.
    EXPECT_EQ(catalog().LoadedAssetCount(), 2u);
    h.Release();
    EXPECT_FALSE(panel);
    EXPECT_TRUE(copy);
    EXPECT_EQ(catalog().LoadedAssetCount(), 0u);
}

// A template whose hierarchy is levels objects deep.
std::string NestedTemplate(int levels) {
    std::string text;
    // Each level opens an object and an array, so the JSON is nested twice as deep as the
    // hierarchy. 200 objects make 400 levels and 201 make 402, both under the 512 levels allowed
    // for JSON, so the limit on objects is the one that decides.
    for (int i = 0; i < levels; ++i) text += R"({"name": "L", "children": [)";
    for (int i = 0; i < levels; ++i) text += "]}";
    return text;
}

TEST_F(CatalogFixture, DeepestTemplateAllowedIsBuilt) {
    ContentPackBuilder pack("deep");
    pack.Add(Entry{"Deep", "template", "deep.json"}, NestedTemplate(200));
    AddMemory(pack);
    auto h = catalog().LoadAsset<SceneObject>("Deep");
    Await(h);
    ASSERT_EQ(h.Status(), OperationStatus::Succeeded) << h.Error();
    int depth = 1;
    // Follows the chain of first children. The count starts at 1 for the root, so 199 steps down
    // give 200.
    for (Ref<Transform> t = h.Result()->GetTransform(); t->ChildCount() > 0; t = t->GetChild(0)) ++depth;
    EXPECT_EQ(depth, 200);
}

TEST_F(CatalogFixture, BadTemplatesFailNamingFileAndField) {
    // Pairs a template with a fragment its error must contain.
    struct Case {
        std::string text;
        const char* expected;
    };
    // The integers sit where a careless conversion would go wrong. 4294967296 is 2^32 and would
    // wrap to 0, and 2147483648 is one past the largest 32-bit int. 261 is 256 + 5 and would wrap
    // to High in eight bits, while 18446744073709551617 is 2^64 + 1 and would wrap to Low. For
    // that last number the expected text stops at "must be", so either wording of the refusal
    // passes.
    const Case cases[] = {
        {R"({"name": "A", "components": [{"type": "NoSuchType"}]})", "unknown component type 'NoSuchType'"},
        {R"({"name": "A", "components": [{"type": "CatalogTests.Probe", "fields": {"cuont": 1}}]})",
         "unknown field 'cuont'"},
        {R"({"name": "A", "components": [{"type": "CatalogTests.Probe", "fields": {"count": "x"}}]})",
         "field 'count' must be a 32-bit integer"},
        {R"({"name": "A", "components": [{"type": "CatalogTests.Probe", "fields": {"count": 4294967296}}]})",
         "field 'count' must be a 32-bit integer"},
        {R"({"name": "A", "layer": 2147483648})", "field 'layer' must be a 32-bit integer"},
        // An enumeration field takes only the enumeration's own values, not any integer its
        // storage can hold or wraps into it.
        {R"({"name": "A", "components": [{"type": "CatalogTests.Probe", "fields": {"grade": 3}}]})",
         "field 'grade' must be one of its enumeration's values"},
        {R"({"name": "A", "components": [{"type": "CatalogTests.Probe", "fields": {"grade": 0}}]})",
         "field 'grade' must be one of its enumeration's values"},
        {R"({"name": "A", "components": [{"type": "CatalogTests.Probe", "fields": {"grade": -1}}]})",
         "field 'grade' must be one of its enumeration's values"},
        {R"({"name": "A", "components": [{"type": "CatalogTests.Probe", "fields": {"grade": 261}}]})",
         "field 'grade' must be one of its enumeration's values"},
        {R"({"name": "A", "components": [{"type": "CatalogTests.Probe", "fields": {"grade": 18446744073709551617}}]})",
         "field 'grade' must be"},
        {R"({"name": "A", "components": [{"type": "CatalogTests.Probe", "fields": {"grade": 18446744073709551615}}]})",
         "field 'grade' must be one of its enumeration's values"},
        {R"({"name": "A", "components": [{"type": "CatalogTests.Probe", "fields": {"grade": 1.0}}]})",
         "field 'grade' must be an integer"},
        {R"({"name": "A", "components": [{"type": "CatalogTests.Probe", "fields": {"speed": 1e400}}]})",
         "not valid JSON"},
        {R"({"name": 5})", "field 'name' must be a text"},
        {R"({"name": "A", "children": [{"name": ["B"]}]})", "field 'name' must be a text"},
        {R"({"name": "A", "components": [{"type": "CatalogTests.Probe", "fields": {"peer": {"ref": 9}}}]})",
         "unknown local id 9"},
        {R"({"name": "A", "id": 1, "components": [{"type": "CatalogTests.Probe", "fields": {"peer": {"ref": 1}}}]})",
         "needs a CatalogTests.Probe"},
        {R"({"name": "A", "colour": 1})", "unknown field 'colour'"},
        {R"({"name": )", "not valid JSON"},
        {std::string(100000, '[') + std::string(100000, ']'), "deeper than 512 levels"},
        {NestedTemplate(201), "deeper than 200 objects"},
    };
    int i = 0;
    for (const Case& c : cases) {
        // The increment here makes the file number one lower than the key number: the first case
        // has the file bad0.json and the key Bad1. Finding one in the message therefore does not
        // vouch for the other. New names in each round also keep the cases from sharing a catalog
        // or key.
        const std::string file = "bad" + std::to_string(i++) + ".json";
        ContentPackBuilder pack("bad" + std::to_string(i));
        pack.Add(Entry{"Bad" + std::to_string(i), "template", file}, c.text);
        AddMemory(pack);
        auto h = catalog().LoadAsset<SceneObject>("Bad" + std::to_string(i));
        Await(h);
        EXPECT_EQ(h.Status(), OperationStatus::Failed) << c.text;
        EXPECT_NE(h.Error().find("Bad" + std::to_string(i)), std::string::npos) << h.Error();
        EXPECT_NE(h.Error().find(file), std::string::npos) << h.Error();
        EXPECT_NE(h.Error().find(c.expected), std::string::npos) << h.Error();
        EXPECT_FALSE(h.Result());
    }
    // A failed load may leave no half-built template counted as loaded.
    EXPECT_EQ(catalog().LoadedAssetCount(), 0u);
}

TEST_F(CatalogFixture, AudioAndShaderAssets) {
    AddMemory(SamplePack());
    // Both loads are under way before either is awaited, and Await takes no step for a handle that
    // is already done.
    auto clip = catalog().LoadAsset<AudioClip>("Click");
    auto shader = catalog().LoadAsset<Shader>("Gray");
    Await(clip);
    Await(shader);
    ASSERT_EQ(clip.Status(), OperationStatus::Succeeded) << clip.Error();
    EXPECT_EQ(clip.Result()->Frequency(), 8000);
    EXPECT_EQ(clip.Result()->Channels(), 2);
    EXPECT_EQ(clip.Result()->Samples().size(), 4u);
    // Index 1 is the second channel's sample in the first frame: 16384 / 32768 = 0.5.
    EXPECT_FLOAT_EQ(clip.Result()->Samples()[1], 0.5f);
    // The length counts frames, not single samples: 4 samples over 2 channels are 2 frames, which
    // at 8000 Hz last 0.25 ms.
    EXPECT_FLOAT_EQ(clip.Result()->Length(), 2.0f / 8000.0f);
    ASSERT_EQ(shader.Status(), OperationStatus::Succeeded) << shader.Error();
    EXPECT_TRUE(Shader::Find("UI/Gray") == shader.Result());
    EXPECT_TRUE(shader.Result()->HasProperty("_Amount"));
    shader.Release();
    // Being findable by name does not keep a shader alive; once its only handle is released, the
    // lookup answers nothing.
    EXPECT_FALSE(Shader::Find("UI/Gray"));
}

TEST(AudioClipWav, RejectsWhatItCannotDecode) {
    // Carries the RIFF tag but another form type where WAVE belongs, so a look at the first four
    // bytes alone would let it through.
    const std::vector<std::uint8_t> junk{'R', 'I', 'F', 'F', 0, 0, 0, 0, 'J', 'U', 'N', 'K'};
    EXPECT_THROW(AudioClip::FromWav(junk, "junk"), AudioFormatError);
    auto wav = CatalogTests::Wav16(8000, 1, {1, 2});
    // With the format chunk directly after the 12-byte RIFF header, offset 20 is the low byte of
    // the format code, which is 1 for PCM.
    wav[20] = 3;  // IEEE float format
    try {
        AudioClip::FromWav(wav, "floaty");
        // The checks sit in the handler, so without this a decoder that accepted the file would
        // pass the test.
        FAIL();
    } catch (const AudioFormatError& e) {
        EXPECT_NE(std::string(e.what()).find("floaty"), std::string::npos);
        EXPECT_NE(std::string(e.what()).find("PCM"), std::string::npos);
    }
    auto cut = CatalogTests::Wav16(8000, 1, {1, 2, 3, 4});
    // Removes two of the four 16-bit samples, while the lengths written in the header still
    // promise all of them.
    cut.resize(cut.size() - 4);
    EXPECT_THROW(AudioClip::FromWav(cut, "cut"), AudioFormatError);
}

TEST_F(CatalogFixture, WrongTypeMissingKeyAndMissingFileFailWithTheKey) {
    auto pack = SamplePack();
    auto source = pack.ToMemorySource();
    // Removed after the pack has produced its source, so the catalog still lists other.json and
    // the load fails only when the file is wanted.
    source->Remove("other.json");
    auto added = catalog().AddCatalog(source);
    Await(added);
    auto wrongType = catalog().LoadAsset<AudioClip>("Note");
    auto missing = catalog().LoadAsset<TextAsset>("Nope");
    auto missingFile = catalog().LoadAsset<SceneObject>("Other");
    Await(wrongType);
    Await(missing);
    Await(missingFile);
    // The handles have different types, but their states share one, which lets a single list hold
    // pointers to all three.
    for (const auto* h : {&wrongType.State(), &missing.State(), &missingFile.State()})
        EXPECT_EQ((*h)->status, OperationStatus::Failed);
    EXPECT_NE(wrongType.Error().find("'Note'"), std::string::npos);
    // Note does exist, as a text, so the message has to speak of the type and not only of the key.
    EXPECT_NE(wrongType.Error().find("no asset of type"), std::string::npos);
    EXPECT_NE(missing.Error().find("'Nope'"), std::string::npos);
    EXPECT_NE(missingFile.Error().find("'Other'"), std::string::npos);
    EXPECT_NE(missingFile.Error().find("missing"), std::string::npos);
}

TEST_F(CatalogFixture, DamagedLocalFileIsRefused) {
    auto pack = SamplePack();
    auto source = pack.ToMemorySource();
    // Only the case of the last letter differs. The size stays 5, so a check of the length would
    // not notice the change.
    source->Put("note.txt", std::string_view("hellO"));
    Await(catalog().AddCatalog(source));
    auto h = catalog().LoadAsset<TextAsset>("Note");
    Await(h);
    EXPECT_EQ(h.Status(), OperationStatus::Failed);
    EXPECT_NE(h.Error().find("hash"), std::string::npos) << h.Error();
}

TEST_F(CatalogFixture, LabelLoadAnswersEveryTemplateInOrder) {
    AddMemory(SamplePack());
    ContentHandle h = catalog().LoadAssets<SceneObject>("ui");
    Await(h);
    ASSERT_EQ(h.Status(), OperationStatus::Succeeded) << h.Error();
    ASSERT_TRUE(h.IsList());
    ASSERT_EQ(h.Assets().size(), 2u);
    EXPECT_EQ(h.Assets()[0]->Name(), "Panel");
    EXPECT_EQ(h.Assets()[1]->Name(), "Other");
    // A list has no single asset to answer with, so this throws although both elements are of the
    // requested type.
    EXPECT_THROW(h.ResultAs<SceneObject>(), ContentCastError);
    h.Release();
    // One release of the list gives up everything it loaded, including the note that Panel brought
    // in.
    EXPECT_EQ(catalog().LoadedAssetCount(), 0u);

    ContentHandle none = catalog().LoadAssets<SceneObject>("nothing");
    Await(none);
    // A label that no entry carries counts as a failure, not as an empty list.
    EXPECT_EQ(none.Status(), OperationStatus::Failed);
    EXPECT_NE(none.Error().find("nothing"), std::string::npos);
}

TEST_F(CatalogFixture, SameKeyMayHoldTwoTypesWhenTheCatalogSaysSo) {
    ContentPackBuilder pack("dual");
    pack.Add(Entry{"Thing", "text", "thing.txt"}, "words");
    pack.Add(Entry{"Thing", "template", "thing.json"}, R"({"name": "ThingObject"})");
    AddMemory(pack);
    auto text = catalog().LoadAsset<TextAsset>("Thing");
    auto object = catalog().LoadAsset<SceneObject>("Thing");
    Await(text);
    Await(object);
    EXPECT_EQ(text.Result()->Text(), "words");
    EXPECT_EQ(object.Result()->Name(), "ThingObject");

    // Listed once, also when a later catalog has the key too.
    ContentPackBuilder more("more");
    more.Add(Entry{"Extra", "text", "extra.txt", {"l"}}, "e");
    more.Add(Entry{"Thing", "text", "thing.txt", {"l"}}, "other words");
    AddMemory(more);
    // Keys stand in the order in which they first appear across the catalogs. Thing occurs in
    // three entries, two in dual and one in more, but is listed once and keeps its place before
    // Extra.
    EXPECT_EQ(catalog().Keys(), (std::vector<std::string>{"Thing", "Extra"}));
    auto labelled = catalog().LoadAssets<TextAsset>("l");
    Await(labelled);
    // The label stands on the two entries of the second catalog, hence two texts.
    EXPECT_EQ(labelled.Assets().size(), 2u);
}

TEST_F(CatalogFixture, CorruptOrUnsafeCatalogsAreRefusedAndChangeNothing) {
    AddMemory(SamplePack());
    struct Case {
        std::string json;
        const char* expected;
    };
    // The start of an entry, left open after the file field so that a case can append its own path
    // and close the braces.
    const std::string entry = R"("key": "Evil", "type": "text", "file": )";
    const Case cases[] = {
        {"{not json", "not valid JSON"},
        {R"({"id": "x", "entries": [{)" + entry + R"("../outside.txt"}]})", "leaves its folder"},
        {R"({"id": "x", "entries": [{)" + entry + R"("/etc/passwd"}]})", "absolute"},
        {R"({"id": "x", "entries": [{)" + entry + R"("a\\b.txt"}]})", "backslash"},
        {R"({"id": "x", "entries": [{)" + entry + R"("a\u0000b"}]})", "NUL"},
        {R"({"id": "../x", "entries": []})", "not a plain name"},
        {R"({"id": "catalogs", "entries": []})", "reserved"},
        {R"({"id": "x", "entries": [{"key": "K", "type": "text", "file": "k", "size": 1e400}]})", "not valid JSON"},
        {R"({"id": "x", "entries": [)" + std::string(60000, '{') + "]}", "deeper than 512 levels"},
        {R"({"id": "x", "entries": [{"key": "K", "type": "movie", "file": "k"}]})", "unknown asset type"},
        {R"({"id": "x", "entries": [{"key": "K", "type": "text", "file": "k", "remote": true, "sha256": "00"}]})",
         "SHA-256"},
        // A misspelt field would otherwise be dropped without a word.
        {R"({"id": "x", "bogus": 1, "entries": []})", "/catalog.json': unknown field 'bogus'"},
        {R"({"id": "x", "entries": [{"key": "K", "type": "text", "file": "k", "lables": ["a"]}]})",
         "/catalog.json', key 'K': unknown field 'lables'"},
        {R"({"id": "x", "update": {"catalog": "c", "hash": "h", "hashes": "h"}, "entries": []})",
         "/catalog.json', update: unknown field 'hashes'"},
        {R"({"id": "x", "entries": [{"key": "K", "type": "text", "file": "k", "a\u0001b": 1}]})",
         "unknown field 'a\\x01b'"},
    };
    for (const Case& c : cases) {
        // The source holds nothing but the catalog file, which is enough because each case has to
        // fail while the catalog itself is being added.
        auto source = std::make_shared<MemorySource>();
        source->Put("catalog.json", c.json);
        auto h = catalog().AddCatalog(source);
        Await(h);
        EXPECT_EQ(h.Status(), OperationStatus::Failed) << c.json;
        EXPECT_NE(h.Error().find(c.expected), std::string::npos) << h.Error();
    }
    // The five keys from the start are all still there in their order, and no key of a refused
    // catalog, such as K, has been left behind.
    EXPECT_EQ(catalog().Keys(), (std::vector<std::string>{"Note", "Panel", "Other", "Click", "Gray"}));
}

TEST(ContentPaths, OnlyPlainRelativePathsPass) {
    // Two dots are refused only as a whole path segment; inside a name, as in a..b, they are
    // ordinary characters.
    for (const char* ok : {"a.txt", "dir/a.txt", "a..b"}) EXPECT_TRUE(ContentPath::IsSafe(ok)) << ok;
    for (const char* bad : {"", "..", "a/../b", "/a", "a\\b", "C:/a", "a//b", "./a", "a/"}) {
        EXPECT_FALSE(ContentPath::IsSafe(bad)) << bad;
    }
    // The explicit length keeps the NUL inside the view. Built from the bare literal, the view
    // would end after the first letter and another path would be tested.
    EXPECT_FALSE(ContentPath::IsSafe(std::string_view("a\0b", 3)));
}

TEST_F(CatalogFixture, LocalFolderCatalogAndRuntimePath) {
    const auto folder = dataPath / "Content";
    EXPECT_EQ(catalog().RuntimePath(), folder);
    // The pack has to be in the runtime folder before the initialisation, which looks for a
    // catalog there.
    SamplePack().WriteToFolder(folder);
    auto init = catalog().InitializeAsync(false);
    Await(init);
    EXPECT_EQ(init.Status(), OperationStatus::Succeeded) << init.Error();
    auto text = catalog().LoadAsset<TextAsset>("Note");
    Await(text);
    EXPECT_EQ(text.Result()->Text(), "hello");

    // Initialisation has already read this file, so the same catalog id arrives a second time.
    auto added = catalog().LoadContentCatalog(catalog().RuntimePath() / "catalog.json");
    Await(added);
    EXPECT_EQ(added.Status(), OperationStatus::Succeeded) << added.Error();
    EXPECT_EQ(added.CatalogId(), "main");
    EXPECT_EQ(catalog().Keys().size(), 5u);  // replaced, not doubled

    // A catalog asked for by its path has to exist, whereas initialisation also succeeds when the
    // runtime folder has none.
    auto missing = catalog().LoadContentCatalog(dataPath / "nowhere" / "catalog.json");
    Await(missing);
    EXPECT_EQ(missing.Status(), OperationStatus::Failed);
    EXPECT_NE(missing.Error().find("nowhere"), std::string::npos);
}

TEST_F(CatalogFixture, InitialisationFailsOnACorruptCatalogAndSucceedsWithNone) {
    // Nothing has been written to the runtime folder at this point.
    auto fine = catalog().InitializeAsync();
    Await(fine);
    EXPECT_EQ(fine.Status(), OperationStatus::Succeeded);

    catalog().SetRuntimePath(dataPath / "broken");
    std::filesystem::create_directories(dataPath / "broken");
    Files::WriteAtomically(dataPath / "broken" / "catalog.json", std::string_view("{oops"));
    // This catalog has not been initialised yet, unlike the fixture's own. It is built on the same
    // player, so the frames stepped by Await drive it as well.
    Catalog other(*player);
    other.SetRuntimePath(dataPath / "broken");
    auto bad = other.InitializeAsync();
    Await(bad);
    EXPECT_EQ(bad.Status(), OperationStatus::Failed);
    EXPECT_NE(bad.Error().find("catalog.json"), std::string::npos) << bad.Error();
}

TEST_F(CatalogFixture, LocalContentNeedsNoDownload) {
    AddMemory(SamplePack());
    auto size = catalog().GetDownloadSize("Panel");
    Await(size);
    EXPECT_EQ(size.Status(), OperationStatus::Succeeded);
    // Neither Panel nor its dependency Note is marked remote, so nothing adds to the sum.
    EXPECT_EQ(size.DownloadSize(), 0);
    auto unknown = catalog().GetDownloadSize("Nope");
    Await(unknown);
    // An unknown key must not pass for content that needs no download, which would also answer 0.
    EXPECT_EQ(unknown.Status(), OperationStatus::Failed);
    EXPECT_NE(unknown.Error().find("'Nope'"), std::string::npos);
}

TEST_F(CatalogFixture, DownloadSizesPastTheLargestNumberAnswerTheLargestNumber) {
    // 64 hexadecimal characters have the form of a SHA-256 digest, which is enough for the catalog
    // to be accepted. The test only asks for sizes, so the digest is not compared with any
    // content.
    const std::string digest(64, 'a');
    auto source = std::make_shared<MemorySource>();
    // Both sizes are 2^63 - 1, the largest 64-bit signed number, and A depends on B. A plain sum
    // of the two would overflow, so the total has to stop at that largest number.
    source->Put("catalog.json", R"({"id": "big", "remoteBase": "http://127.0.0.1:9", "entries": [
        {"key": "A", "type": "text", "file": "a.txt", "remote": true, "size": 9223372036854775807,
         "sha256": ")" + digest + R"(", "dependencies": ["B"]},
        {"key": "B", "type": "text", "file": "b.txt", "remote": true, "size": 9223372036854775807,
         "sha256": ")" + digest + R"("}]})");
    auto added = catalog().AddCatalog(source);
    Await(added);
    ASSERT_EQ(added.Status(), OperationStatus::Succeeded) << added.Error();
    auto size = catalog().GetDownloadSize("A");
    Await(size);
    ASSERT_EQ(size.Status(), OperationStatus::Succeeded) << size.Error();
    EXPECT_EQ(size.DownloadSize(), std::numeric_limits<std::int64_t>::max());
}
