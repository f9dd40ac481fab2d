// The host functions of a script's surroundings: which functions exist, the host's
// version and system, its clock, time texts, and the open projects with their names and
// time offsets. Where the host's format is not documented the simulated host chooses, as
// said at each. Measures and beats follow the project's tempo map; there is no project
// sample rate (samples count at 44100 Hz).
#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdarg>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "simhost/functions/measures.h"
#include "simhost/host/host_support.h"

namespace sim {
namespace {

Session& session() { return Host::get().session(); }

// The host's table and every extension's registrations; the script built-ins (defer ...)
// are not functions of the table and answer false (simulated host's choice).
bool APIExists(const char* function_name) { return function_name && Host::get().get_func(function_name) != nullptr; }

// The host's version with the platform it was built for.
const char* GetAppVersion() {
  static std::string text;
  text = Host::get().app_version + "/linux-x86_64";
  return text.c_str();
}

// The host's list has no Linux entry: Linux answers "Other".
const char* GetOS() { return "Other"; }

double time_precise() {
  using clock = std::chrono::steady_clock;
  return std::chrono::duration<double>(clock::now().time_since_epoch()).count();
}

// ---- time texts ------------------------------------------------------------------------

constexpr double SAMPLE_RATE = 44100;
enum TimeMode { measures_and_time = 1, measures = 2, seconds = 3, samples = 4, hmsf = 5 };

std::string printed(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string printed(const char* format, ...) {
  char text[128];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  return text;
}

// Minutes:seconds.milliseconds, with hours in front from an hour on (the host's exact
// form for short times is not documented: the simulated host drops a zero hour).
// Times beyond ±10^12 s (some 30,000 years) print as that bound.
double printable(double t) { return std::isfinite(t) ? std::clamp(t, -1e12, 1e12) : 0.0; }

std::string clock_text(double t) {
  t = printable(t);
  const char* sign = t < 0 ? "-" : "";
  const long long ms = std::llround(std::fabs(t) * 1000.0);
  const long long h = ms / 3600000, m = ms / 60000 % 60, s = ms / 1000 % 60, rest = ms % 1000;
  return h > 0 ? printed("%s%lld:%02lld:%02lld.%03lld", sign, h, m, s, rest) : printed("%s%lld:%02lld.%03lld", sign, m, s, rest);
}

// "measure.beat.hundredths"; a position counts from 1.1.00, a length from 0.0.00.
std::string measures_text(double measure, double beat, bool length) {
  const double whole = std::floor(beat + 1e-9);
  const double hundredths = std::min(99.0, std::floor((beat - whole) * 100.0 + 1e-6));
  const double first = length ? 0 : 1;
  return printed("%.0f.%.0f.%02.0f", measure + first, whole + first, hundredths);
}

std::string position_in_measures(ReaProject* p, double t) {
  const measures::Place place = measures::at(*p, t);
  return measures_text(place.measure, place.beat, false);
}

// A length from `start`: whole measures, then beats, between the two places.
std::string length_in_measures(ReaProject* p, double start, double length) {
  const measures::Place from = measures::at(*p, start), to = measures::at(*p, start + std::fabs(length));
  double bars = to.measure - from.measure, beats = to.beat - from.beat;
  if (beats < -1e-9) bars -= 1, beats += to.num;
  return (length < 0 ? "-" : "") + measures_text(bars, std::max(0.0, beats), true);
}

// A time in `mode`: the clock forms show `t` moved by the project's time offset; measures
// show the place of `t` itself in the tempo map. (The host keeps a separate measure
// offset, which the simulated host does not model: measures are not moved.)
std::string format_mode(ReaProject* p, double t, int mode, double offset) {
  t = printable(t);
  const double shown = printable(t + offset);
  switch (mode) {
    case measures_and_time: return position_in_measures(p, t) + " / " + clock_text(shown);
    case measures: return position_in_measures(p, t);
    case seconds: return printed("%.3f", shown);
    case samples: return printed("%.0f", std::floor(shown * SAMPLE_RATE + 0.5));
    case hmsf: {
      const double fps = p->frame_rate > 0 ? p->frame_rate : 30;
      const double whole = std::floor(std::fabs(shown));
      const auto s = static_cast<long long>(whole);
      const double frame = std::floor((std::fabs(shown) - whole) * fps + 1e-6);
      return printed("%s%lld:%02lld:%02lld:%02.0f", shown < 0 ? "-" : "", s / 3600, s / 60 % 60, s % 60, frame);
    }
    default: return clock_text(shown);  // the project default and unknown modes: time
  }
}

// What a text is read as: a position (the clock forms moved back by the project's time
// offset), or a length starting at `start`.
struct Reading {
  bool length = false;
  double offset = 0;  // a position's time offset
  double start = 0;   // where a length starts
};

// Text to seconds; a position in measures counts from measure 1 beat 1, a length from 0,
// both through the tempo map. False for text that does not read (the caller answers 0).
bool parse_mode(ReaProject* p, const std::string& text, int mode, const Reading& as, double& out) {
  std::vector<double> fields;
  const bool negative = text.find('-') == 0;
  const char* c = text.c_str() + (negative ? 1 : 0);
  const char separator = mode == measures || mode == measures_and_time ? '.' : ':';
  while (*c) {
    char* end = nullptr;
    // Measures count in whole fields; the others read decimals.
    const double v = separator == '.' ? static_cast<double>(std::strtol(c, &end, 10)) : std::strtod(c, &end);
    if (end == c || !std::isfinite(v)) return false;
    fields.push_back(v);
    c = end;
    if (*c == separator) ++c;
    else break;
  }
  // What follows a space is not read (the time part of "measures / time").
  if (fields.empty() || (*c && !std::isspace(static_cast<unsigned char>(*c)))) return false;
  double t = 0;
  if (separator == '.') {
    fields.resize(3, 0);
    const double beats = fields[1] + fields[2] / 100.0;
    if (as.length) {
      const measures::Place from = measures::at(*p, as.start);
      t = measures::time_of(*p, from.measure + fields[0], from.beat + beats) - as.start;
    } else {
      t = measures::time_of(*p, fields[0] - 1, beats - 1);
    }
    out = negative ? -t : t;
    return true;
  } else if (mode == samples) {
    t = fields[0] / SAMPLE_RATE;
  } else if (mode == hmsf && fields.size() == 4) {
    t = fields[0] * 3600 + fields[1] * 60 + fields[2] + fields[3] / (p->frame_rate > 0 ? p->frame_rate : 30);
  } else {
    for (double f : fields) t = t * 60 + f;  // [h:]m:]s
  }
  out = (negative ? -t : t) - as.offset;
  return true;
}

// Text that is not a time answers 0, as in the host, and is reported so that a script's
// misread input is seen.
double parsed(const char* function, ReaProject* p, const char* text, int mode, const Reading& as) {
  double t = 0;
  if (text && parse_mode(p, text, mode, as, t)) return t;
  Host::get().report(std::string(function) + ": \"" + (text ? text : "(null)") + "\" is not a time");
  return 0;
}

void format_timestr(double tpos, char* buf, int buf_sz) { copy_text(buf, buf_sz, clock_text(tpos)); }

void format_timestr_pos(double tpos, char* buf, int buf_sz, int modeoverride) {
  ReaProject* p = session().active();
  copy_text(buf, buf_sz, format_mode(p, tpos, modeoverride, p->time_offset));
}

double parse_timestr_pos(const char* buf, int modeoverride) {
  ReaProject* p = session().active();
  return parsed(__func__, p, buf, modeoverride, {false, p->time_offset, 0});
}

// [h:]m:]s[.sss], independent of the project's display mode and offset.
double parse_timestr(const char* buf) { return parsed(__func__, session().active(), buf, 0, {}); }

// A length: measures and beats count from 0 and are read through the tempo map from where
// the length starts (`offset`), which the host's documentation leaves unsettled; the
// simulated host honours it.
double parse_timestr_len(const char* buf, double offset, int modeoverride) {
  const double start = std::isfinite(offset) ? offset : 0;
  return parsed(__func__, session().active(), buf, modeoverride, {true, 0, start});
}

// A length in `mode`: in measures "measures.beats.hundredths" counting from 0, between the
// places where it starts (`offset`) and ends; the rest as for a position without the
// project's offset.
void format_timestr_len(double tpos, char* buf, int buf_sz, double offset, int modeoverride) {
  ReaProject* p = session().active();
  const double t = printable(tpos), start = std::isfinite(offset) ? printable(offset) : 0;
  std::string text = format_mode(p, t, modeoverride, 0);
  if (modeoverride == measures || modeoverride == measures_and_time) {
    const std::string bars = length_in_measures(p, start, t);
    text = modeoverride == measures ? bars : bars + " / " + clock_text(t);
  }
  copy_text(buf, buf_sz, text);
}

// ---- projects --------------------------------------------------------------------------

constexpr int RENDERING_PROJECT = 0x40000000;

// The simulated host never renders a project: that index answers nil.
ReaProject* EnumProjects(int idx, char* projfnOutOptional, int projfnOutOptional_sz) {
  const auto& all = session().projects();
  ReaProject* p = idx == -1 ? session().active()
                  : idx >= 0 && idx != RENDERING_PROJECT && idx < static_cast<int>(all.size()) ? all[static_cast<size_t>(idx)]
                                                                                                 : nullptr;
  copy_text(projfnOutOptional, projfnOutOptional_sz, p ? p->file_path : "");
  return p;
}

// The simulated host never saves a project: the file is the one a test names with
// sim.set_project_file, else none.
void GetProjectName(ReaProject* proj, char* bufOut, int bufOut_sz) {
  ReaProject* p = live_project(proj, __func__);
  copy_text(bufOut, bufOut_sz, p ? std::filesystem::path(p->file_path).filename().string() : "");
}

double GetProjectTimeOffset(ReaProject* proj, bool rndframe) {
  ReaProject* p = live_project(proj, __func__);
  if (!p) return 0;
  if (!rndframe || !(p->frame_rate > 0)) return p->time_offset;
  return std::round(p->time_offset * p->frame_rate) / p->frame_rate;
}

SIM_HOST_FUNCTION(APIExists, "function_name");
SIM_HOST_FUNCTION(GetAppVersion, "");
SIM_HOST_FUNCTION(GetOS, "");
SIM_HOST_FUNCTION(time_precise, "");
SIM_HOST_FUNCTION(format_timestr, "tpos,buf,buf_sz");
SIM_HOST_FUNCTION(format_timestr_pos, "tpos,buf,buf_sz,modeoverride");
SIM_HOST_FUNCTION(parse_timestr_pos, "buf,modeoverride");
SIM_HOST_FUNCTION(parse_timestr, "buf");
SIM_HOST_FUNCTION(parse_timestr_len, "buf,offset,modeoverride");
SIM_HOST_FUNCTION(format_timestr_len, "tpos,buf,buf_sz,offset,modeoverride");
SIM_HOST_FUNCTION(EnumProjects, "idx,projfnOutOptional,projfnOutOptional_sz");
SIM_HOST_FUNCTION(GetProjectName, "proj,bufOut,bufOut_sz");
SIM_HOST_FUNCTION(GetProjectTimeOffset, "proj,rndframe");

}  // namespace
}  // namespace sim
