// The simulated host's readers that the suites rely on. An item state chunk of any text:
// one the host accepts must be written back in a form it accepts again, unchanged. A WAV
// file of any shape, as the source of an item's take: the host's audio of the take, and
// the plug-in's peak list over it.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "api/mediaItem.h"
#include "fuzz_input.h"
#include "plugin/host_api.h"
#include "simhost/host/host.h"
#include "simulated_host.h"
#include "stand_in_host.h"

// The host's own functions that the plug-in does not import, called as an extension would.
using get_chunk_t = bool (*)(MediaItem*, char*, int, bool);
using set_chunk_t = bool (*)(MediaItem*, const char*, bool);
struct AudioAccessor;
using create_accessor_t = AudioAccessor* (*)(MediaItem_Take*);
using destroy_accessor_t = void (*)(AudioAccessor*);
using accessor_samples_t = int (*)(AudioAccessor*, int, int, double, int, double*);

namespace {

namespace fs = std::filesystem;

fs::path root;
get_chunk_t get_chunk;
set_chunk_t set_chunk;
create_accessor_t create_accessor;
destroy_accessor_t destroy_accessor;
accessor_samples_t accessor_samples;

template <class F>
F host_function(const char* name) {
  return reinterpret_cast<F>(mx_fuzz::simulated_host_function(name));
}

MediaItem* new_item() {
  InsertTrackAtIndex(0, false);
  return AddMediaItemToTrack(GetTrack(nullptr, 0));
}

std::string chunk_of(MediaItem* item) {
  std::vector<char> text(1 << 20);
  MX_FUZZ_CHECK(get_chunk(item, text.data(), static_cast<int>(text.size()), false), "an item without its chunk");
  return text.data();
}

void state_chunk(const std::string& text) {
  MediaItem* item = new_item();
  if (!set_chunk(item, text.c_str(), false)) return;
  const std::string written = chunk_of(item);
  MX_FUZZ_CHECK(set_chunk(item, written.c_str(), false), "the host refuses its own chunk:\n" + written);
  MX_FUZZ_CHECK(chunk_of(item) == written, "the chunk changed when read again:\n" + written);
}

void wav_source(const std::string& bytes, double length) {
  const fs::path file = root / "line.wav";
  std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
  MediaItem* item = new_item();
  const std::string chunk = "<ITEM\nPOSITION 0\nLENGTH " + std::to_string(length) + "\n<SOURCE WAVE\nFILE \"" +
                            file.string() + "\"\n>\n>\n";
  MX_FUZZ_CHECK(set_chunk(item, chunk.c_str(), false), "a plain item chunk refused");
  MediaItem_Take* take = GetActiveTake(item);
  MX_FUZZ_CHECK(take != nullptr, "the item has no take");
  // The take's audio as a script reads it, in both channel counts.
  AudioAccessor* accessor = create_accessor(take);
  std::vector<double> samples(2 * 4096);
  for (int channels : {1, 2}) accessor_samples(accessor, 44100, channels, 0.0, 4096, samples.data());
  destroy_accessor(accessor);
  std::vector<mx_object::mx_Peak> peaks;
  mx_api::mediaItem::GetMediaItemPeakList(item, peaks);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  mx_fuzz::bind_simulated_host();
  get_chunk = host_function<get_chunk_t>("GetItemStateChunk");
  set_chunk = host_function<set_chunk_t>("SetItemStateChunk");
  create_accessor = host_function<create_accessor_t>("CreateTakeAudioAccessor");
  destroy_accessor = host_function<destroy_accessor_t>("DestroyAudioAccessor");
  accessor_samples = host_function<accessor_samples_t>("GetAudioAccessorSamples");
  root = mx_fuzz::scratch_folder("sim");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  sim::Host::get().reset_session();
  mx_fuzz::input in(data, size);
  const uint8_t kind = in.byte();
  if (kind & 1) {
    wav_source(in.rest(), 0.01 * (kind >> 1));
  } else {
    state_chunk(in.rest());
  }
  sim::Host::get().take_reports();
  return 0;
}
