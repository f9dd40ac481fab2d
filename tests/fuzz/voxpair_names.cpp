// Bilingual insertion on names built from the input: keyword lists (empty keywords, case,
// invalid UTF-8) and file names of subject and base lines, laid out in the simulated host.
// Every subject line is either paired with the base line of exactly its name, and both are
// inserted, or reported as unmatched; no other line is reported.
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "api/VOXPAIR.h"
#include "fuzz_input.h"
#include "plugin/host_api.h"
#include "simhost/host/host.h"
#include "simulated_host.h"
#include "stand_in_host.h"

namespace {

namespace fs = std::filesystem;

fs::path root, line;  // the job's folder, and one short line every file is a copy of

// A file name from the input: no separator or NUL, never "." or "..", ending in a WAV
// extension in the letter case the input picks; now and then one folder deep.
std::string file_name(mx_fuzz::input& in) {
  std::string name;
  for (char c : in.text())
    if (c != '/' && c != '\0') name += c;
  const uint8_t shape = in.byte();
  name += (shape & 1) ? ".WAV" : ".wav";
  if (shape & 2) name = "sub/" + name;
  return name;
}

void put_line(const fs::path& file) {
  fs::create_directories(file.parent_path());
  std::error_code exists;
  fs::copy_file(line, file, exists);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  mx_fuzz::bind_simulated_host();
  root = mx_fuzz::scratch_folder("voxpair");
  line = root / "line.wav";
  SF_INFO info{};
  info.samplerate = 8000;
  info.channels = 1;
  info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  SNDFILE* f = sf_open(line.c_str(), SFM_WRITE, &info);
  std::vector<short> samples(400);
  for (size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<short>((i % 40) * 500);
  sf_write_short(f, samples.data(), static_cast<sf_count_t>(samples.size()));
  sf_close(f);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  sim::Host::get().reset_session();
  mx_fuzz::input in(data, size);
  const fs::path subject_folder = root / "subject", base_folder = root / "base";
  fs::remove_all(subject_folder);
  fs::remove_all(base_folder);
  fs::create_directories(subject_folder);
  fs::create_directories(base_folder);

  std::vector<std::string> keywords;
  for (int n = in.byte() % 5; n > 0; --n) keywords.push_back(in.text());
  std::set<std::string> subject_names, base_names;
  for (int n = in.byte() % 8; n > 0; --n) {
    const std::string name = file_name(in);
    put_line(subject_folder / name);
    subject_names.insert(fs::path(name).filename().string());
    // Often the same name among the base lines, sometimes in another letter case.
    const uint8_t partner = in.byte();
    std::string base = name;
    if (partner & 4) std::transform(base.begin(), base.end(), base.begin(), ::toupper);
    if (partner & 1) {
      put_line(base_folder / base);
      base_names.insert(fs::path(base).filename().string());
    }
  }

  std::vector<std::string> unmatched;
  const double start = in.value<double>(), gap = in.value<double>();
  mx_api::VOXPAIR::VOXPAIR_InsertMediaItems(subject_folder.string(), base_folder.string(), start, gap,
                                            in.byte() & 1, false, false, 0, keywords, unmatched);

  // Subject lines by name: the same name twice (one folder deep) makes two lines.
  size_t subjects = 0, paired = 0;
  for (auto it = fs::recursive_directory_iterator(subject_folder); it != fs::recursive_directory_iterator(); ++it) {
    // A hidden file such as ".wav" has no extension, and is no line.
    if (!it->is_regular_file() || it->path().extension().empty()) continue;
    ++subjects;
    const bool has_base = base_names.count(it->path().filename().string()) > 0;
    paired += has_base;
    const bool reported = std::find(unmatched.begin(), unmatched.end(), it->path().string()) != unmatched.end();
    MX_FUZZ_CHECK(has_base != reported, "unmatched list wrong for " + it->path().string());
  }
  MX_FUZZ_CHECK(unmatched.size() == subjects - paired, "lines reported unmatched twice or unknown");
  // Finite positions lay out every pair; the host refuses lines at positions it cannot hold.
  if (std::isfinite(start) && std::isfinite(gap) && std::abs(start) < 1e9 && std::abs(gap) < 1e6 && start >= 0 &&
      gap >= 0) {
    MX_FUZZ_CHECK(mx_fuzz::error_code() == 0, "insertion failed: " + std::to_string(mx_fuzz::error_code()));
  }
  MX_FUZZ_CHECK(CountMediaItems(nullptr) <= static_cast<int>(2 * paired), "more lines inserted than were paired");
  return 0;
}
