// Runs a fuzz target over kept inputs without libFuzzer, under the normal compilers: every
// regular file of the folders (or the files) named on the command line, in name order.
// A fault aborts as it would under the fuzzer; a folder that is missing is itself a fault,
// so a renamed corpus cannot pass by running nothing.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) __attribute__((weak));

namespace fs = std::filesystem;

int main(int argc, char** argv) {
  // Named from the folder it was started in: a target may change its working folder.
  std::vector<fs::path> named_paths;
  for (int i = 1; i < argc; ++i) named_paths.push_back(fs::absolute(argv[i]));
  if (LLVMFuzzerInitialize) LLVMFuzzerInitialize(&argc, &argv);
  std::vector<fs::path> files;
  for (const fs::path& named : named_paths) {
    std::error_code error;
    if (fs::is_regular_file(named, error)) {
      files.push_back(named);
    } else if (fs::is_directory(named, error)) {
      for (const fs::directory_entry& e : fs::directory_iterator(named))
        if (e.is_regular_file() && e.path().filename().string()[0] != '.') files.push_back(e.path());
    } else {
      std::fprintf(stderr, "no input file or folder: %s\n", named.c_str());
      return 2;
    }
  }
  std::sort(files.begin(), files.end());
  for (const fs::path& file : files) {
    std::ifstream in(file, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::fprintf(stderr, "%s\n", file.c_str());
    // An empty input still gets a valid pointer, as libFuzzer gives one.
    const uint8_t none = 0;
    LLVMFuzzerTestOneInput(bytes.empty() ? &none : reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  }
  std::printf("%zu inputs replayed\n", files.size());
  return files.empty() ? 1 : 0;
}
