/*
 * Builds a small in-memory content pack and the catalog entries that describe it; the two are tied
 * by file name, so a file renamed in one must be renamed in the other.
 */
#include "fuzz/FuzzContent.h"

#include "ostrel/platform/engine/AudioClip.h"

#include <cstdint>
#include <vector>

namespace Ostrel::Fuzz {
namespace {

// Eight 16-bit samples of two channels at 8 kHz.
std::vector<std::uint8_t> SmallWav() {
    std::vector<std::int16_t> samples;
    // The highest sample is 7 * 4096 = 28672, inside the 16-bit limit of 32767.
    for (int i = 0; i < 8; ++i) samples.push_back(static_cast<std::int16_t>(i * 4096));
    return EncodeWav16(8000, 2, samples);
}

}  // namespace

std::shared_ptr<MemorySource> FixtureFiles() {
    auto source = std::make_shared<MemorySource>();
    source->Put("note.txt", std::string_view("hello"));
    source->Put("click.wav", SmallWav());
    source->Put("gray.shader", std::string_view(R"({"name": "UI/Gray", "properties": ["_Amount"]})"));
    source->Put("other.json", std::string_view(R"({"name": "Other", "components": [{"type": "RectTransform"}]})"));
    return source;
}

std::string FixtureEntries() {
    // "ui" labels both Note and Other, and Other depends on Note.
    return R"({"key": "Note", "type": "text", "file": "note.txt", "labels": ["ui"]},
{"key": "Click", "type": "audio", "file": "click.wav"},
{"key": "Gray", "type": "shader", "file": "gray.shader"},
{"key": "Other", "type": "template", "file": "other.json", "labels": ["ui"], "dependencies": ["Note"]})";
}

}  // namespace Ostrel::Fuzz
