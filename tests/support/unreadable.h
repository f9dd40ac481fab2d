// Folders and files the process cannot read, for root too. The superuser reads through
// any permission, so while a check runs it looks at the files as an ordinary user would:
// its file-system identity becomes "nobody", which also drops the powers that pass
// permission checks. Such a user cannot enter a superuser's sandbox home, so the files
// live in an open folder of their own under the system's temporary folder.
#pragma once

#include <string>

namespace mxtest::unreadable {

// An empty folder anyone may enter, removed with its contents when the object goes.
class open_folder {
 public:
  open_folder();
  ~open_folder();
  open_folder(const open_folder&) = delete;
  open_folder& operator=(const open_folder&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// Takes every permission from a file or folder; `restore` gives them back as they are
// in the open folder (anyone may enter and read).
void lock(const std::string& path);
void restore(const std::string& path);

// While it lives, file access is checked as an ordinary user's. `why_not` is empty when
// that holds, else the reason it cannot (a test then skips, saying so).
class as_ordinary_user {
 public:
  as_ordinary_user();
  ~as_ordinary_user();
  as_ordinary_user(const as_ordinary_user&) = delete;
  as_ordinary_user& operator=(const as_ordinary_user&) = delete;
  const std::string& why_not() const { return why_not_; }

 private:
  int previous_ = -1;
  std::string why_not_;
};

}  // namespace mxtest::unreadable
