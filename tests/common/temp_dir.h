/*
 * Gives tests a scratch place on disk: TempDir owns the directory and builds paths inside it, and
 * WriteBytes and ReadBytes move whole files without newline translation.
 */
#pragma once
// A fresh directory under the system's temporary directory, removed with
// everything in it when the object goes.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>

namespace mirabon::testing {

class TempDir {
public:
    TempDir()
    {
        // mkdtemp overwrites the six X's in place, so it needs a writable string, which then holds
        // the real name.
        std::string pattern = (std::filesystem::temp_directory_path() / "mirabon-test-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    ~TempDir()
    {
        // With an error code these calls report failure without throwing; an exception leaving a
        // destructor would end the program.
        std::error_code ignored;
        // remove_all could not list or empty a directory whose own permissions a test had taken
        // away.
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
        std::filesystem::remove_all(path_, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    std::string File(std::string_view name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

inline void WriteBytes(const std::string& path, std::string_view bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace mirabon::testing
