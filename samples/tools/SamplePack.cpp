// Writes the sample content folder: its catalog, the start-up scene, the code images, the
// signed play-logic module, the entry, UI root, window, camera rig and login preload templates and
// generated sounds; and the sample settings with the development module-signing key and
// game-platform credentials.
//
// usage: game_samplepack OUT_DIR MODULE_PACKAGE PUBLIC_KEY_HEX_FILE SETTINGS_IN SETTINGS_OUT CREDENTIALS
//                        DESCRIBED...
//   DESCRIBED: five files the code images describe, in the order of the content manager's list.
//        game_samplepack credentials FILE
//   makes a development client id (18 lower-case letters and digits) and client token (40
//   letters and digits) from the system's random source.

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <vector>

#include "ostrel/content/ABResourcesMgr.h"
#include "ostrel/platform/catalog/ContentPackBuilder.h"
#include "ostrel/platform/engine/AudioClip.h"
#include "ostrel/platform/engine/Files.h"
#include "ostrel/platform/hotupdate/MetadataImage.h"
#include "samples/tools/AnimatedTemplates.h"
#include "samples/tools/CameraTemplates.h"
#include "samples/tools/SampleTemplates.h"
#include "samples/tools/WidgetTemplates.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// A mono 16-bit PCM sine tone, faded in and out so it does not click.
Bytes ToneWav(double frequency, double seconds, double volume) {
    // The sample count is the rate times the length, cut to a whole number: 2.0 seconds give 44100
    // samples.
    constexpr int rate = 22050;
    const int count = static_cast<int>(rate * seconds);
    std::vector<std::int16_t> samples;
    for (int i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / rate;
        // The gain climbs over the first 10 ms and falls over the last 10 ms, so at 5 ms it is
        // 0.5. Tones shorter than 20 ms never reach full gain.
        const double fade = std::min({1.0, t / 0.01, (seconds - t) / 0.01});
        // A volume between 0 and 1 keeps the rounded value inside 16 bits; 0.5 peaks at about
        // 16384.
        const auto s =
            static_cast<std::int16_t>(std::lround(32767 * volume * fade * std::sin(2 * M_PI * frequency * t)));
        samples.push_back(s);
    }
    return Ostrel::EncodeWav16(rate, 1, samples);
}

// The reference to id 2 hands the start-up component the sprite renderer of its child object.
const char* StartupScene = R"({
  "name": "Boot",
  "components": [ { "type": "MainEntry", "fields": { "sr": { "ref": 2 } } } ],
  "children": [
    { "name": "ProgressBar",
      "components": [ { "type": "Ostrel.SpriteRenderer", "id": 2, "fields": { "size": [1.0, 0.3] } } ] }
  ]
})";

// The template that the login preloads by its label.
const char* LoginPreloadTemplate = R"({
  "name": "LoginPreload"
})";

// Both components sit on one object. The dotted type names stand for the classes registered as
// HotUpdate::GameEntry and HotUpdate::SampleGameMgr, so renaming a class means changing this text
// too.
const char* EntryTemplate = R"({
  "name": "HotUpdateEntry",
  "components": [ { "type": "HotUpdate.GameEntry" }, { "type": "HotUpdate.SampleGameMgr" } ]
})";

// Only trailing white space goes. The cast matters because isspace is undefined for negative char
// values.
std::string Trim(std::string s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.pop_back();
    return s;
}

std::string RandomText(std::size_t length, std::string_view alphabet) {
    std::random_device source;
    // Both bounds are inclusive, hence size minus one; 36 characters give indexes 0 to 35. The
    // alphabet must not be empty, or the subtraction wraps round to a huge index.
    std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
    std::string text;
    for (std::size_t i = 0; i < length; ++i) text.push_back(alphabet[pick(source)]);
    return text;
}

int MakeCredentials(const char* file) {
    constexpr std::string_view lower = "abcdefghijklmnopqrstuvwxyz0123456789";
    constexpr std::string_view mixed = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    const nlohmann::json credentials = {{"gamePlatformClientId", RandomText(18, lower)},
                                        {"clientToken", RandomText(40, mixed)}};
    Ostrel::Files::WriteAtomically(file, credentials.dump(2) + "\n");
    // The default mode of this call replaces the permission bits, so group and others lose access.
    std::filesystem::permissions(file, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // Checked before the argument count below, which would reject a call with only two arguments.
    if (argc == 3 && std::string(argv[1]) == "credentials") {
        try {
            return MakeCredentials(argv[2]);
        } catch (const std::exception& e) {
            std::cerr << "game_samplepack: " << e.what() << "\n";
            return 1;
        }
    }
    // Arguments 1 to 6 are the fixed paths and 7 to 11 the described files, so argc must be 12
    // with the program name.
    constexpr int firstDescribed = 7;
    if (argc != firstDescribed + 5) {
        std::cerr << "usage: game_samplepack OUT_DIR MODULE_PACKAGE PUBLIC_KEY_HEX_FILE SETTINGS_IN SETTINGS_OUT "
                     "CREDENTIALS DESCRIBED x5\n";
        // Wrong usage exits with 2, failed work with 1, so a build script can tell them apart.
        return 2;
    }
    try {
        const std::filesystem::path out = argv[1];
        // This creates the output folder as well, since missing parents are made along the way.
        std::filesystem::create_directories(out / "startup");

        Ostrel::ContentPackBuilder content("sample");
        for (std::size_t i = 0; i < ABResourcesMgr::aotDllList.size(); ++i) {
            const std::string& key = ABResourcesMgr::aotDllList[i];
            // Files are matched to keys by position alone: entry 0 takes argument 7 and entry 4
            // takes argument 11. A list longer than five would run past the arguments, so the
            // count above has to change with it.
            const Bytes described = Ostrel::Files::ReadAll(argv[firstDescribed + i]);
            content.Add({key, "text", key}, Ostrel::BuildMetadataImage(key, described));
        }
        content.Add({"HotUpdate.dll", "text", "HotUpdate.dll"}, Ostrel::Files::ReadAll(argv[2]));
        content.Add({"HotUpdateEntry", "template", "HotUpdateEntry.json"}, std::string_view(EntryTemplate));
        content.Add({"UIRoot", "template", "UIRoot.json"}, std::string_view(Samples::UiRootTemplate));
        content.Add({"SampleWindow", "template", "SampleWindow.json"}, std::string_view(Samples::SampleWindowTemplate));
        content.Add({"WidgetWindow", "template", "WidgetWindow.json"}, std::string_view(Samples::WidgetWindowTemplate));
        content.Add({"CameraRig", "template", "CameraRig.json"}, std::string_view(Samples::CameraRigTemplate));
        content.Add({"LoginPreload", "template", "LoginPreload.json", {"label"}},
                    std::string_view(LoginPreloadTemplate));
        // The pairs decay to plain character pointers, which gives names of different lengths one
        // common type to loop over.
        for (const auto& [key, text] : {std::pair{"FadeSampleWindow", Samples::FadeSampleWindowTemplate},
                                        std::pair{"GrowSampleWindow", Samples::GrowSampleWindowTemplate},
                                        std::pair{"SlideSampleWindow", Samples::SlideSampleWindowTemplate},
                                        std::pair{"PopupSampleWindow", Samples::PopupSampleWindowTemplate},
                                        std::pair{"TranslateSceneWindow", Samples::TranslateSceneWindowTemplate},
                                        std::pair{"PopUpMessageWindow", Samples::PopUpMessageWindowTemplate}}) {
            content.Add({key, "template", std::string(key) + ".json"}, std::string_view(text));
        }
        content.Add({"UI_Click", "audio", "UI_Click.wav"}, ToneWav(880, 0.08, 0.5));
        content.Add({"UI_Close", "audio", "UI_Close.wav"}, ToneWav(440, 0.12, 0.5));
        content.Add({"HomeBGM", "audio", "HomeBGM.wav"}, ToneWav(220, 2.0, 0.3));
        content.Add({"UIGrayShader", "shader", "UIGrayShader.json"}, std::string_view(Samples::UiGrayShader));
        content.WriteToFolder(out);
        std::filesystem::create_directories(out / "Resources/Shaders/UI");
        // Written as a loose file and not added to the pack, so it has no catalog entry.
        Ostrel::Files::WriteAtomically(out / "Resources/Shaders/UI/TopTrans.json", Samples::TopTransShader);

        // The start-up scene gets a pack of its own in the subfolder, separate from the main
        // content.
        Ostrel::ContentPackBuilder startup("startup");
        startup.Add({"StartupScene", "template", "StartupScene.json"}, std::string_view(StartupScene));
        startup.WriteToFolder(out / "startup");

        // Settings from the input file are kept unless one of the assignments below replaces them.
        auto settings = nlohmann::json::parse(Ostrel::Files::ReadAllText(argv[4]));
        // A newline at the end of the key file would otherwise become part of the key.
        settings["moduleSigningPublicKey"] = Trim(Ostrel::Files::ReadAllText(argv[3]));
        const auto credentials = nlohmann::json::parse(Ostrel::Files::ReadAllText(argv[6]));
        // A missing credential throws here and ends the run with 1, before the settings are
        // written but after the content folder has been.
        settings["gamePlatformClientId"] = credentials.at("gamePlatformClientId");
        settings["clientToken"] = credentials.at("clientToken");
        // Network time asks the backend, which puts a date header on every answer.
        settings["networkTimeSources"] = nlohmann::json::array({"{backendServer}/v1/health"});
        Ostrel::Files::WriteAtomically(argv[5], settings.dump(2) + "\n");
        // It holds the client token now: for its owner's eyes only.
        std::filesystem::permissions(argv[5], std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    } catch (const std::exception& e) {
        std::cerr << "game_samplepack: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
