#pragma once
// Whole-file reads and crash-safe replacement of small files (stored settings, the install key).
// A write goes to "<file>.tmp", is flushed to disk and renamed over the file, so a crash at
// any moment leaves either the old content or the new one, never a mix. A file found bad is
// set aside under "<file>.corrupt-<UTC time>" rather than deleted, so nothing is destroyed at
// once; only the newest KeepSetAside of them are kept, so a file that keeps going bad cannot
// fill the disk.

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace Engine {

class AtomicFile {
  public:
    enum class ReadResult { Ok, Missing, Failed, TooLarge };
    static constexpr size_t KeepSetAside = 5;

    // Creates missing parent folders. On failure the old file is untouched and `error` says why.
    static bool Write(const std::filesystem::path& file, std::string_view contents, mode_t mode,
                      std::string& error);

    // A file over maxBytes is not read at all (TooLarge).
    static ReadResult Read(const std::filesystem::path& file, std::string& contents,
                           std::string& error, size_t maxBytes = SIZE_MAX);

    // Returns the new name, or an empty path when the rename failed.
    static std::filesystem::path SetAside(const std::filesystem::path& file);

    static std::filesystem::path TempPath(const std::filesystem::path& file);
};

}  // namespace Engine
