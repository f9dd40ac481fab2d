// Items and tracks as text, the way scripts read and rewrite them.
//
// GetItemStateChunk writes the <ITEM block of what the simulated host models (position,
// snap offset, length, loop, play-all-takes, colour, selection, lock, fades, mute, GUID,
// notes, item volume, and per take its name, volume, pan, offset, rate, pitch, channel
// mode, GUID, colour, file source and envelopes); SetItemStateChunk rebuilds the item from
// such a text. Lines it does not model (IID, take FX, other source kinds' settings ...)
// are read past; sources other than files, and files it cannot read, leave the take
// without a source (the host would keep them offline); empty take slots ("TAKE NULL") are
// not kept.
//
// GetTrackStateChunk writes the <TRACK block: the track's settings, its envelopes, its
// extension data and its items as <ITEM blocks; SetTrackStateChunk rebuilds the track from
// such a text. The session has no effects, so an <FXCHAIN block is read past.
//
// A text that is not the block asked for, whose blocks do not close, or whose known lines
// do not hold numbers the object can keep changes nothing: the call answers false and the
// runner says why.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

#include "simhost/functions/guid_text.h"
#include "simhost/host/host_media.h"
#include "simhost/model/source.h"

namespace sim {
namespace {

using media::chunk_out;
using media::live;
using media::session;

// ---- writing ---------------------------------------------------------------------------

std::string num(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.14g", std::isfinite(v) ? v : 0.0);
  return text;
}

// A text field in the quotes it does not contain.
std::string quoted(const std::string& text) {
  for (char q : {'"', '\'', '`'})
    if (text.find(q) == std::string::npos) return q + text + q;
  std::string plain = text;
  for (char& c : plain)
    if (c == '`') c = '\'';
  return '`' + plain + '`';
}

void line(std::string& out, const std::string& key, const std::vector<std::string>& fields) {
  out += key;
  for (const std::string& f : fields) out += ' ' + f;
  out += '\n';
}

std::string whole(int v) { return std::to_string(v); }

void write_take(std::string& out, const MediaItem& item, const MediaItem_Take& take, bool first) {
  // "TAKE SEL" marks the active take of a selected item only.
  if (!first) out += item.selected && item.active() == &take ? "TAKE SEL\n" : "TAKE\n";
  line(out, "NAME", {quoted(take.name)});
  if (first) line(out, "VOLPAN", {num(item.volume), num(take.pan), num(take.volume), "-1"});
  else line(out, "TAKEVOLPAN", {num(take.pan), num(take.volume), "-1"});
  line(out, "SOFFS", {num(take.start_offset)});
  line(out, "PLAYRATE", {num(take.play_rate), whole(take.preserve_pitch), num(take.pitch), whole(take.pitch_mode)});
  line(out, "CHANMODE", {whole(take.chan_mode)});
  if (take.color) line(out, "TAKECOLOR", {whole(take.color)});
  line(out, "GUID", {guid_text(take.guid)});
  const char* file = session().is_live(take.source, "PCM_source*") ? take.source->GetFileName() : nullptr;
  if (file) out += std::string("<SOURCE ") + take.source->GetType() + "\nFILE " + quoted(file) + "\n>\n";
  else out += "<SOURCE EMPTY\n>\n";
  for (const TrackEnvelope* e : take.envelopes) out += media::envelope_state(*e);
}

std::string item_chunk(const MediaItem& i) {
  std::string out = "<ITEM\n";
  line(out, "POSITION", {num(i.position)});
  line(out, "SNAPOFFS", {num(i.snap_offset)});
  line(out, "LENGTH", {num(i.length)});
  line(out, "LOOP", {whole(i.loop_source)});
  line(out, "ALLTAKES", {whole(i.all_takes)});
  if (i.color) line(out, "COLOR", {whole(i.color)});
  line(out, "SEL", {whole(i.selected)});
  if (i.lock) line(out, "LOCK", {whole(i.lock)});
  line(out, "FADEIN", {whole(i.fade_in_shape), num(i.fade_in_len), "0", "0", "0", "0", "0"});
  line(out, "FADEOUT", {whole(i.fade_out_shape), num(i.fade_out_len), "0", "0", "0", "0", "0"});
  line(out, "MUTE", {whole(i.mute), whole(i.mute_solo)});
  line(out, "IGUID", {guid_text(i.guid)});
  if (!i.notes.empty()) {
    // One "|" line per line of the notes, an empty last one too: notes that end in a line
    // break keep it when the chunk is read back.
    out += "<NOTES\n";
    for (size_t start = 0;;) {
      const size_t end = i.notes.find('\n', start);
      out += "|" + i.notes.substr(start, end - start) + "\n";
      if (end == std::string::npos) break;
      start = end + 1;
    }
    out += ">\n";
  }
  if (i.takes.empty()) line(out, "VOLPAN", {num(i.volume), "0", "1", "-1"});
  for (size_t t = 0; t < i.takes.size(); ++t) write_take(out, i, *i.takes[t], t == 0);
  return out + ">\n";
}

// ---- reading ---------------------------------------------------------------------------

// The fields of a line: words, or text in "…", '…' or `…`.
std::vector<std::string> fields_of(const std::string& text) {
  std::vector<std::string> out;
  size_t at = 0;
  while (at < text.size()) {
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) ++at;
    if (at >= text.size()) break;
    const char q = text[at];
    if (q == '"' || q == '\'' || q == '`') {
      const size_t close = text.find(q, at + 1);
      const size_t end = close == std::string::npos ? text.size() : close;
      out.push_back(text.substr(at + 1, end - at - 1));
      at = end + 1;
    } else {
      size_t end = at;
      while (end < text.size() && !std::isspace(static_cast<unsigned char>(text[end]))) ++end;
      out.push_back(text.substr(at, end - at));
      at = end;
    }
  }
  return out;
}

struct TakeState {
  MediaItem_Take values;  // the fields read; item, source and envelopes unused
  bool has_guid = false;
  std::string file;  // empty: no file source
  std::vector<std::pair<std::string, std::string>> envelopes;  // kind name, state text
};

// The item's fields as read, in an item on no track (so that no track's order or counts
// hear of it), with the takes to make of the text.
struct ItemState {
  MediaItem values;
  bool has_guid = false;
  std::vector<TakeState> takes;
  int active = 0;
};

struct Reader {
  std::vector<std::string> lines;
  size_t at = 0;
  std::string error;

  bool fail(const std::string& why) {
    if (error.empty()) error = "line " + std::to_string(at + 1) + ": " + why;
    return false;
  }
  bool number(const std::vector<std::string>& f, size_t i, double& out) {
    if (i >= f.size()) return fail(f[0] + " lacks a field");
    char* end = nullptr;
    const double v = std::strtod(f[i].c_str(), &end);
    if (end == f[i].c_str() || *end != '\0' || !std::isfinite(v)) return fail(f[0] + " holds \"" + f[i] + "\", not a number");
    out = v;
    return true;
  }
  template <class T>
  bool as(const std::vector<std::string>& f, size_t i, T& out) {
    double v = 0;
    if (!number(f, i, v)) return false;
    if constexpr (std::is_same_v<T, bool>) out = v != 0;
    else if constexpr (std::is_same_v<T, int>) {
      if (std::fabs(v) > 2147483647.0) return fail(f[0] + " holds a number out of range");
      out = static_cast<int>(v);
    } else out = v;
    return true;
  }
  bool non_negative(const std::vector<std::string>& f, size_t i, double& out) {
    if (!as(f, i, out)) return false;
    out = std::max(0.0, out);
    return true;
  }
  // A field the session watches, read through a plain value.
  template <class T, class W>
  bool into(const std::vector<std::string>& f, size_t i, W& watched) {
    T value{};
    if (!as(f, i, value)) return false;
    watched = value;
    return true;
  }
  // The lines of a block opened on the current line, up to its matching ">", which
  // becomes the current line.
  bool block(std::string& text) {
    int depth = 0;
    for (; at < lines.size(); ++at) {
      const std::string& l = lines[at];
      text += l + "\n";
      if (!l.empty() && l[0] == '<') ++depth;
      else if (l == ">" && --depth == 0) return true;
    }
    return fail("a block is not closed");
  }
};

std::string trimmed(const std::string& l) {
  size_t a = 0, b = l.size();
  while (a < b && std::isspace(static_cast<unsigned char>(l[a]))) ++a;
  while (b > a && std::isspace(static_cast<unsigned char>(l[b - 1]))) --b;
  return l.substr(a, b - a);
}

TakeState& current(ItemState& s) {
  if (s.takes.empty()) s.takes.emplace_back();
  return s.takes.back();
}

bool read_take_line(Reader& r, ItemState& s, const std::vector<std::string>& f) {
  const std::string& key = f[0];
  if (key == "NAME") {
    current(s).values.name = f.size() > 1 ? f[1] : "";
    return true;
  }
  MediaItem_Take& t = current(s).values;
  if (key == "TAKEVOLPAN") return r.as(f, 1, t.pan) && r.as(f, 2, t.volume);
  if (key == "SOFFS") return r.as(f, 1, t.start_offset);
  if (key == "PLAYRATE")
    return r.as(f, 1, t.play_rate) && (f.size() < 3 || r.as(f, 2, t.preserve_pitch)) &&
           (f.size() < 4 || r.as(f, 3, t.pitch)) && (f.size() < 5 || r.as(f, 4, t.pitch_mode));
  if (key == "CHANMODE") return r.as(f, 1, t.chan_mode);
  if (key == "TAKECOLOR") return r.as(f, 1, t.color);
  if (key == "GUID") {
    if (f.size() < 2 || !parse_guid(f[1], t.guid)) return r.fail("GUID is not an identifier");
    current(s).has_guid = true;
  }
  return true;  // lines the simulated host does not model
}

bool read_item_line(Reader& r, ItemState& s, const std::vector<std::string>& f) {
  const std::string& key = f[0];
  MediaItem& v = s.values;
  if (key == "POSITION") return r.into<double>(f, 1, v.position);
  if (key == "SNAPOFFS") return r.as(f, 1, v.snap_offset);
  if (key == "LENGTH") return r.non_negative(f, 1, v.length);
  if (key == "LOOP") return r.as(f, 1, v.loop_source);
  if (key == "ALLTAKES") return r.as(f, 1, v.all_takes);
  if (key == "COLOR") return r.as(f, 1, v.color);
  if (key == "SEL") return r.into<bool>(f, 1, v.selected);
  if (key == "LOCK") return r.as(f, 1, v.lock);
  if (key == "FADEIN") return r.as(f, 1, v.fade_in_shape) && r.non_negative(f, 2, v.fade_in_len);
  if (key == "FADEOUT") return r.as(f, 1, v.fade_out_shape) && r.non_negative(f, 2, v.fade_out_len);
  if (key == "MUTE") return r.as(f, 1, v.mute) && (f.size() < 3 || r.as(f, 2, v.mute_solo));
  if (key == "IGUID") {
    if (f.size() < 2 || !parse_guid(f[1], v.guid)) return r.fail("IGUID is not an identifier");
    s.has_guid = true;
    return true;
  }
  // The item's volume, then the first take's pan and volume when there is a take.
  if (key == "VOLPAN") {
    if (!r.non_negative(f, 1, v.volume) || s.takes.empty() || f.size() < 4) return r.error.empty();
    return r.as(f, 2, s.takes.front().values.pan) && r.as(f, 3, s.takes.front().values.volume);
  }
  if (key == "TAKE") {
    const bool empty_slot = f.size() > 1 && f[1] == "NULL";
    if (!empty_slot) {
      s.takes.emplace_back();
      if (f.size() > 1 && f[1] == "SEL") s.active = static_cast<int>(s.takes.size()) - 1;
    }
    return true;
  }
  return read_take_line(r, s, f);
}

// A nested block of the item: notes, a take's source or envelope, or one not modelled.
bool read_block(Reader& r, ItemState& s, const std::vector<std::string>& f) {
  std::string text;
  if (!r.block(text)) return false;
  const std::string tag = f[0].substr(1);
  std::istringstream lines(text);
  std::vector<std::string> body;
  for (std::string l; std::getline(lines, l);) body.push_back(l);
  if (tag == "NOTES") {
    std::string notes;
    for (size_t i = 1; i + 1 < body.size(); ++i) notes += (i > 1 ? "\n" : "") + (body[i].empty() ? "" : body[i].substr(body[i][0] == '|' ? 1 : 0));
    s.values.notes = notes;
  } else if (tag == "SOURCE") {
    // The file of the source, or of the source a section wraps.
    std::string& file = current(s).file;
    file.clear();
    for (const std::string& l : body) {
      const auto words = fields_of(l);
      if (words.size() > 1 && words[0] == "FILE") file = words[1];
    }
    if (f.size() > 1 && (f[1] == "EMPTY" || f[1] == "MIDI" || f[1] == "MIDIPOOL" || f[1] == "CLICK")) file.clear();
  } else if (const char* kind = media::envelope_kind(tag, false)) {
    current(s).envelopes.emplace_back(kind, text);
  }
  return true;
}

// Reads a text that is one block opened by `tag` ("<ITEM", "<TRACK"): each line inside it
// goes to `on_line`, each nested block to `on_block`, which reads it on with
// Reader::block. The first fault, empty when none.
template <class OnLine, class OnBlock>
std::string read_text(const char* text, const std::string& tag, OnLine on_line, OnBlock on_block) {
  Reader r;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) r.lines.push_back(trimmed(l));
  while (r.at < r.lines.size() && r.lines[r.at].empty()) ++r.at;
  if (r.at >= r.lines.size() || fields_of(r.lines[r.at]).front() != tag) return "the text is not an " + tag + " block";
  bool closed = false;
  for (++r.at; r.at < r.lines.size() && r.error.empty(); ++r.at) {
    const std::string& l = r.lines[r.at];
    if (l.empty()) continue;
    if (closed) {
      r.fail("text after the end of the block");
      break;
    }
    if (l == ">") {
      closed = true;
      continue;
    }
    const auto f = fields_of(l);
    if (l[0] == '<') on_block(r, f);
    else on_line(r, f);
  }
  if (r.error.empty() && !closed) r.fail("the " + tag + " block is not closed");
  return r.error;
}

std::unique_ptr<ItemState> read_chunk(const char* text, std::string& error) {
  auto state = std::make_unique<ItemState>();
  ItemState& s = *state;
  error = read_text(
      text, "<ITEM", [&s](Reader& r, const std::vector<std::string>& f) { read_item_line(r, s, f); },
      [&s](Reader& r, const std::vector<std::string>& f) { read_block(r, s, f); });
  return error.empty() ? std::move(state) : nullptr;
}

// ---- applying --------------------------------------------------------------------------

void set_source(MediaItem_Take* take, const std::string& file) {
  PCM_source* old = session().is_live(take->source, "PCM_source*") ? take->source : nullptr;
  const char* old_file = old ? old->GetFileName() : nullptr;
  if (old && old_file && file == old_file) return;
  take->source = file.empty() ? nullptr : open_file_source(file);
  if (old) {
    session().forget_source(old);
    delete old;
  }
}

using EnvelopeTexts = std::vector<std::pair<std::string, std::string>>;  // kind name, state text

// The owner's envelopes become those of the text, kept by kind: an envelope of a kind
// the text has keeps its handle, one it lacks is deleted, a new kind is made.
template <class O, class Make>
void apply_envelopes(O* owner, const EnvelopeTexts& texts, Make make) {
  std::vector<TrackEnvelope*> kept;
  for (const auto& [kind, text] : texts) {
    TrackEnvelope* e = nullptr;
    for (TrackEnvelope* existing : owner->envelopes)
      if (existing->name == kind) e = existing;
    if (!e) e = make(owner, kind);
    TrackEnvelope copy = *e;
    media::read_envelope_state(text, copy);
    *e = std::move(copy);
    kept.push_back(e);
  }
  const std::vector<TrackEnvelope*> all = owner->envelopes;
  for (TrackEnvelope* e : all)
    if (std::find(kept.begin(), kept.end(), e) == kept.end()) session().delete_envelope(e);
}

// Takes keep their handles by place: the first take of the text rewrites the item's
// first take, and so on; takes beyond the text's are deleted.
void apply(MediaItem* i, const ItemState& s) {
  const MediaItem& v = s.values;
  media::copy_fields<MediaItem, &MediaItem::snap_offset, &MediaItem::length, &MediaItem::volume,
                     &MediaItem::loop_source, &MediaItem::all_takes, &MediaItem::color, &MediaItem::lock,
                     &MediaItem::fade_in_len, &MediaItem::fade_out_len, &MediaItem::fade_in_shape,
                     &MediaItem::fade_out_shape, &MediaItem::mute, &MediaItem::mute_solo, &MediaItem::notes>(*i, v);
  if (s.has_guid) i->guid = v.guid;
  while (i->takes.size() > s.takes.size()) session().delete_take(i->takes.back());
  for (size_t n = 0; n < s.takes.size(); ++n) {
    MediaItem_Take* take = n < i->takes.size() ? i->takes[n] : session().add_take(i);
    const TakeState& state = s.takes[n];
    const MediaItem_Take& t = state.values;
    media::copy_fields<MediaItem_Take, &MediaItem_Take::name, &MediaItem_Take::volume, &MediaItem_Take::start_offset,
                       &MediaItem_Take::pitch, &MediaItem_Take::preserve_pitch, &MediaItem_Take::pitch_mode,
                       &MediaItem_Take::chan_mode, &MediaItem_Take::color>(*take, t);
    take->pan = std::clamp(t.pan, -1.0, 1.0);
    take->play_rate = t.play_rate > 0 ? t.play_rate : 1.0;
    if (state.has_guid) take->guid = t.guid;
    set_source(take, state.file);
    apply_envelopes(take, state.envelopes, media::add_take_envelope);
  }
  i->active_take = s.takes.empty() ? -1 : std::clamp(s.active, 0, static_cast<int>(s.takes.size()) - 1);
  i->selected = static_cast<bool>(v.selected);
  i->position = static_cast<double>(v.position);
  session().reorder_items(i->track);
}

// The writing side of a state chunk: the text is read whole before anything changes, so
// one that does not parse is reported and leaves the object as it was. `read` gives the
// object's state, or null and the fault.
template <class T, class Read>
bool chunk_in(T* object, const char* function, const char* text, const char* noun, Read read) {
  T* o = live(object, function);
  if (!o || !text || session().refused(o, function)) return false;
  std::string error;
  const auto state = read(*o, text, error);
  if (!state) {
    Host::get().report(std::string(function) + ": the chunk does not parse (" + error + "); the " + noun +
                       " is unchanged");
    return false;
  }
  apply(o, *state);
  return true;
}

bool GetItemStateChunk(MediaItem* item, char* strNeedBig, int strNeedBig_sz, bool) {
  return chunk_out(item, __func__, strNeedBig, strNeedBig_sz, item_chunk);
}

bool SetItemStateChunk(MediaItem* item, const char* str, bool) {
  return chunk_in(item, __func__, str, "item",
                  [](const MediaItem&, const char* text, std::string& error) { return read_chunk(text, error); });
}

// ---- tracks ----------------------------------------------------------------------------

// A line of the track's text and the keys of Get/SetMediaTrackInfo_Value its fields hold,
// in order; a field "=v" is written as v and read past. The lines from PANMODE on carry
// settings whose place in the host's text is not established: they are the simulated
// host's own lines, which it reads back.
struct TrackLine {
  const char* tag;
  std::vector<const char*> fields;
};
const TrackLine track_lines[] = {
    {"BEAT", {"C_BEATATTACHMODE"}},
    {"AUTOMODE", {"I_AUTOMODE"}},
    {"VOLPAN", {"D_VOL", "D_PAN", "=-1"}},
    {"MUTESOLO", {"B_MUTE", "I_SOLO", "=0"}},
    {"IPHASE", {"=0"}},
    {"BUSCOMP", {"I_FOLDERCOMPACT", "=0"}},
    {"SHOWINMIX", {"B_SHOWINMIXER", "=0.6667", "=0.5", "B_SHOWINTCP"}},
    {"FREEMODE", {"I_FREEMODE"}},
    {"SEL", {"I_SELECTED"}},
    {"REC", {"I_RECARM", "I_RECINPUT", "I_RECMON", "I_RECMODE"}},
    {"TRACKHEIGHT", {"I_HEIGHTOVERRIDE", "B_HEIGHTLOCK"}},
    {"NCHAN", {"I_NCHAN"}},
    {"FX", {"I_FXEN"}},
    {"PERF", {"I_PERFFLAGS"}},
    {"MIDIOUT", {"I_MIDIHWOUT"}},
    {"MAINSEND", {"B_MAINSEND", "C_MAINSEND_OFFS"}},
    {"PANMODE", {"I_PANMODE", "D_WIDTH", "D_DUALPANL", "D_DUALPANR"}},
    {"AUTORECARM", {"B_AUTO_RECARM"}},
    {"FIXEDLANES", {"I_NUMFIXEDLANES", "C_ALLLANESPLAY", "C_LANESCOLLAPSED"}},
    {"PLAYOFFS", {"D_PLAY_OFFSET", "I_PLAY_OFFSET_FLAG"}},
    {"TCPPIN", {"B_TCPPIN"}},
    {"SPACER", {"I_SPACER"}},
};

// Text settings kept in the track's text: the panel and mixer layouts and the icon.
const std::pair<const char*, std::vector<const char*>> track_text_lines[] = {
    {"LAYOUTS", {"P_TCP_LAYOUT", "P_MCP_LAYOUT"}},
    {"TRACKIMGFN", {"P_ICON"}},
};

// The colour line holds this when the track has no custom colour.
constexpr int NO_PEAK_COLOR = 16576;

// The folder line: "0 0" an ordinary track, "1 1" a folder's parent, "2 -n" the last
// track of n folders.
std::vector<std::string> folder_fields(double change) {
  if (change > 0) return {"1", "1"};
  if (change < 0) return {"2", num(change)};
  return {"0", "0"};
}

std::string lane_plays(size_t lane) { return "C_LANEPLAYS:" + std::to_string(lane); }

std::string track_chunk(const MediaTrack& t) {
  std::string out = "<TRACK\n";
  line(out, "NAME", {quoted(t.name)});
  line(out, "PEAKCOL", {whole(t.color ? t.color : NO_PEAK_COLOR)});
  for (const TrackLine& l : track_lines) {
    std::vector<std::string> fields;
    for (const char* f : l.fields) fields.push_back(f[0] == '=' ? f + 1 : num(media::track_value(t, f)));
    if (std::string(l.tag) == "BUSCOMP") line(out, "ISBUS", folder_fields(t.folder_depth));
    line(out, l.tag, fields);
  }
  // How each fixed lane plays, lane by lane (the simulated host's own line).
  if (media::track_value(t, "I_FREEMODE") == 2) {
    std::vector<std::string> plays;
    for (int lane = 0; lane < media::track_value(t, "I_NUMFIXEDLANES"); ++lane)
      plays.push_back(num(media::track_value(t, lane_plays(lane).c_str())));
    line(out, "LANEPLAYS", plays);
  }
  for (const auto& [tag, keys] : track_text_lines) {
    std::vector<std::string> fields;
    for (const char* k : keys) {
      const auto kept = t.texts.find(k);
      fields.push_back(quoted(kept == t.texts.end() ? "" : kept->second));
    }
    line(out, tag, fields);
  }
  line(out, "TRACKID", {guid_text(t.guid)});
  if (!t.ext.empty()) {
    out += "<EXT\n";
    for (const auto& [name, value] : t.ext) line(out, quoted(name), {quoted(value)});
    out += ">\n";
  }
  for (const TrackEnvelope* e : t.envelopes) out += media::envelope_state(*e);
  for (const MediaItem* i : t.items) out += item_chunk(*i);
  return out + ">\n";
}

// The track's settings as read, on a track of no project's list (its own project, so that
// keys reading it answer as for the track), with the envelopes and items to make.
struct TrackState {
  MediaTrack values;
  bool has_guid = false;
  EnvelopeTexts envelopes;
  std::vector<std::unique_ptr<ItemState>> items;
};

bool read_track_line(Reader& r, TrackState& s, const std::vector<std::string>& f) {
  const std::string& key = f[0];
  MediaTrack& v = s.values;
  if (key == "NAME") {
    v.name = f.size() > 1 ? f[1] : "";
    return true;
  }
  if (key == "PEAKCOL") {
    int color = 0;
    if (!r.as(f, 1, color)) return false;
    v.color = color == NO_PEAK_COLOR ? 0 : color;
    return true;
  }
  if (key == "ISBUS") {
    int kind = 0, change = 0;
    if (!r.as(f, 1, kind) || (kind == 2 && !r.as(f, 2, change))) return false;
    v.folder_depth = kind == 1 ? 1 : kind == 2 ? std::min(change, 0) : 0;
    return true;
  }
  if (key == "TRACKID") {
    if (f.size() < 2 || !parse_guid(f[1], v.guid)) return r.fail("TRACKID is not an identifier");
    s.has_guid = true;
    return true;
  }
  for (const auto& [tag, keys] : track_text_lines)
    if (key == tag)
      for (size_t i = 0; i < keys.size() && i + 1 < f.size(); ++i) v.texts[keys[i]] = f[i + 1];
  if (key == "LANEPLAYS")
    for (size_t lane = 0; lane + 1 < f.size(); ++lane) {
      double value = 0;
      if (!r.number(f, lane + 1, value)) return false;
      if (!media::set_track_value(v, lane_plays(lane).c_str(), value))
        return r.fail("LANEPLAYS holds " + f[lane + 1] + " for lane " + std::to_string(lane) + ", which it cannot");
    }
  for (const TrackLine& l : track_lines) {
    if (key != l.tag) continue;
    for (size_t i = 0; i < l.fields.size() && i + 1 < f.size(); ++i) {
      double value = 0;
      if (l.fields[i][0] == '=') continue;
      // Whether all lanes play follows, on a track with fixed lanes, from LANEPLAYS.
      if (std::strcmp(l.fields[i], "C_ALLLANESPLAY") == 0 && media::track_value(v, "I_FREEMODE") == 2) continue;
      if (!r.number(f, i + 1, value)) return false;
      if (!media::set_track_value(v, l.fields[i], value))
        return r.fail(key + " holds " + f[i + 1] + ", out of the range of " + l.fields[i]);
    }
  }
  return true;  // lines the simulated host does not model
}

// A nested block of the track: an item, an envelope, extension data, or one not modelled
// (the effects chain, sends' and effects' envelopes ...).
bool read_track_block(Reader& r, TrackState& s, const std::vector<std::string>& f) {
  const size_t first = r.at;
  std::string text;
  if (!r.block(text)) return false;
  const std::string tag = f[0].substr(1);
  if (tag == "ITEM") {
    std::string error;
    s.items.push_back(read_chunk(text.c_str(), error));
    if (!s.items.back()) {
      r.at = first;
      return r.fail("item " + std::to_string(s.items.size()) + ", " + error);
    }
  } else if (tag == "EXT") {
    std::istringstream lines(text);
    std::string l;
    std::getline(lines, l);
    while (std::getline(lines, l)) {
      const auto words = fields_of(l);
      if (words.size() >= 2) s.values.ext[words[0]] = words[1];
    }
  } else if (const char* kind = media::envelope_kind(tag, true)) {
    s.envelopes.emplace_back(kind, text);
  }
  return true;
}

std::unique_ptr<TrackState> read_track(const char* text, const MediaTrack& track, std::string& error) {
  auto state = std::make_unique<TrackState>();
  TrackState& s = *state;
  s.values.project = track.project;
  s.values.is_master = track.is_master;
  error = read_text(
      text, "<TRACK", [&s](Reader& r, const std::vector<std::string>& f) { read_track_line(r, s, f); },
      [&s](Reader& r, const std::vector<std::string>& f) { read_track_block(r, s, f); });
  if (error.empty() && track.is_master && !s.items.empty()) error = "the master track holds no items";
  return error.empty() ? std::move(state) : nullptr;
}

// Settings, texts kept in the text, extension data and envelopes become the text's; a
// setting the text leaves out returns to its default. Whether the host keeps the handles
// of the track's items is not established: here they do not survive (the safe reading,
// as a script must fetch them again), and the text's items are made anew. Envelopes keep
// their handles by kind, as a take's do.
void apply(MediaTrack* t, const TrackState& s) {
  const MediaTrack& v = s.values;
  media::copy_fields<MediaTrack, &MediaTrack::name, &MediaTrack::mute, &MediaTrack::solo, &MediaTrack::volume,
                     &MediaTrack::pan, &MediaTrack::folder_depth, &MediaTrack::color, &MediaTrack::selected,
                     &MediaTrack::settings, &MediaTrack::ext>(*t, v);
  for (const auto& [tag, keys] : track_text_lines)
    for (const char* k : keys) {
      const auto kept = v.texts.find(k);
      if (kept == v.texts.end()) t->texts.erase(k);
      else t->texts[k] = kept->second;
    }
  if (s.has_guid) t->guid = v.guid;
  apply_envelopes(t, s.envelopes, [](MediaTrack* owner, const std::string& kind) {
    TrackEnvelope* e = session().add_envelope(owner, kind);
    e->fader_scaling = kind == "Volume";
    return e;
  });
  while (!t->items.empty()) session().delete_item(t->items.back());
  for (const auto& item : s.items) apply(session().add_item(t), *item);
}

bool GetTrackStateChunk(MediaTrack* track, char* strNeedBig, int strNeedBig_sz, bool) {
  return chunk_out(track, __func__, strNeedBig, strNeedBig_sz, track_chunk);
}

bool SetTrackStateChunk(MediaTrack* track, const char* str, bool) {
  return chunk_in(track, __func__, str, "track", [](const MediaTrack& t, const char* text, std::string& error) {
    return read_track(text, t, error);
  });
}

}  // namespace

std::string media::item_state(const MediaItem& item) { return item_chunk(item); }

bool media::set_item_state(MediaItem* item, const std::string& text, std::string& error) {
  const std::unique_ptr<ItemState> state = read_chunk(text.c_str(), error);
  if (state) apply(item, *state);
  return state != nullptr;
}

namespace {

SIM_HOST_FUNCTION(GetItemStateChunk, "item,strNeedBig,strNeedBig_sz,isundoOptional");
SIM_HOST_FUNCTION(SetItemStateChunk, "item,str,isundoOptional");
SIM_HOST_FUNCTION(GetTrackStateChunk, "track,strNeedBig,strNeedBig_sz,isundoOptional");
SIM_HOST_FUNCTION(SetTrackStateChunk, "track,str,isundoOptional");

}  // namespace
}  // namespace sim
