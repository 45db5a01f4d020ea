// The engine's input: bytes cut into lines by its line reader, each line
// parsed as a command.
#include "commandparser.h"
#include "linereader.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    Engine::LineReader reader;
    reader.append(std::string_view(reinterpret_cast<const char *>(data), size));
    reader.finish();
    while (auto line = reader.takeLine()) {
        const Engine::Command command = line->overlong ? Engine::invalidCommand("line too long")
                                                       : Engine::parseCommand(line->text);
        Engine::isDtmfSequence(command.digits);
    }
    return 0;
}
