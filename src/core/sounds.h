// The sounds beside the program that are played from memory: checked when they are
// read, because PlaySoundW follows a wave file's headers wherever they point.
#pragma once

#include <string>
#include <string_view>

namespace core {

// A RIFF/WAVE file whose every chunk lies inside the file (and inside the RIFF
// chunk), with a PCM "fmt " chunk before its "data" chunk.
bool IsPlayableWave(std::string_view bytes);

// The file's bytes when it is a playable wave; empty when it is missing or not
// playable, which leaves the sound out.
std::string ReadPlayableWave(const std::wstring& path);

}  // namespace core
