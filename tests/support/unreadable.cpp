#include "tests/support/unreadable.h"

#include <stdlib.h>
#include <sys/fsuid.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace fs = std::filesystem;

namespace mxtest::unreadable {

namespace {
constexpr uid_t NOBODY = 65534;
}  // namespace

open_folder::open_folder() {
  std::string pattern = (fs::temp_directory_path() / "mx-unreadable.XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
  path_ = pattern;
  restore(path_);
}

open_folder::~open_folder() {
  std::error_code ignored;
  for (const auto& entry : fs::recursive_directory_iterator(path_, ignored)) {
    if (!ignored) fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ignored);
  }
  fs::remove_all(path_, ignored);
}

void lock(const std::string& path) { fs::permissions(path, fs::perms::none); }
namespace {
// What an ordinary user may do with the open folder's contents: enter and read.
constexpr fs::perms OPEN = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                           fs::perms::others_read | fs::perms::others_exec;
}  // namespace

void restore(const std::string& path) { fs::permissions(path, OPEN); }

as_ordinary_user::as_ordinary_user() {
  if (geteuid() != 0) return;  // permissions already hold
  previous_ = setfsuid(NOBODY);
  // setfsuid answers the identity before the call; asking again tells whether it took.
  if (static_cast<uid_t>(setfsuid(NOBODY)) != NOBODY) {
    setfsuid(static_cast<uid_t>(previous_));
    previous_ = -1;
    why_not_ = "running as the superuser, and the file-system identity cannot be changed";
  }
}

as_ordinary_user::~as_ordinary_user() {
  if (previous_ >= 0) setfsuid(static_cast<uid_t>(previous_));
}

}  // namespace mxtest::unreadable
