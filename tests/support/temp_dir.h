#pragma once
// A fresh directory of a test's own under the system's temporary directory, removed with
// everything in it when the test is done.
//
// Invariants:
// - The name is made unique by mkdtemp ("<prefix>-XXXXXX"), so tests running at once never
//   share one.
// - Removal first gives the owner back every permission below it (tests make read-only files
//   and directories), so nothing is left behind by a test that returns.
// - A test whose child process must die (a death test) makes the directory in the parent and
//   hands the child its path: a child that ends by _Exit or a signal removes nothing.
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

namespace support {

class TempDir {
 public:
  explicit TempDir(std::string_view prefix = "tavro-test") {
    std::string pattern =
        (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
    if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~TempDir() {
    if (path_.empty()) return;
    std::error_code ignored;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    for (const auto& entry : std::filesystem::recursive_directory_iterator(path_, ignored))
      std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                   std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(path_, ignored);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::string file(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

}  // namespace support
