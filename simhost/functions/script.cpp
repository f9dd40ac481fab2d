// The host functions of a script's surroundings: which functions exist, the host's
// version and system, its clock, time texts, and the open projects with their names and
// time offsets. Where the host's format is not documented the simulated host chooses, as
// said at each; it keeps no tempo map (positions in measures assume 120 BPM in 4/4, the
// host's default project) and no project sample rate (samples count at 44100 Hz).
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

constexpr double BEAT_SECONDS = 0.5, BEATS_PER_MEASURE = 4, SAMPLE_RATE = 44100;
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

std::string measures_text(double t) {
  const double beats = t / BEAT_SECONDS;
  const double measure = std::floor(beats / BEATS_PER_MEASURE);
  const double beat_in = beats - measure * BEATS_PER_MEASURE;
  const double beat = std::floor(beat_in);
  const double hundredths = std::min(99.0, std::floor((beat_in - beat) * 100.0 + 1e-6));
  return printed("%.0f.%.0f.%02.0f", measure + 1, beat + 1, hundredths);
}

std::string format_mode(ReaProject* p, double t, int mode) {
  t = printable(t);
  switch (mode) {
    case measures_and_time: return measures_text(t) + " / " + clock_text(t);
    case measures: return measures_text(t);
    case seconds: return printed("%.3f", t);
    case samples: return printed("%.0f", std::floor(t * SAMPLE_RATE + 0.5));
    case hmsf: {
      const double fps = p->frame_rate > 0 ? p->frame_rate : 30;
      const double whole = std::floor(std::fabs(t));
      const auto s = static_cast<long long>(whole);
      const double frame = std::floor((std::fabs(t) - whole) * fps + 1e-6);
      return printed("%s%lld:%02lld:%02lld:%02.0f", t < 0 ? "-" : "", s / 3600, s / 60 % 60, s % 60, frame);
    }
    default: return clock_text(t);  // the project default and unknown modes: time
  }
}

// Text to seconds; a position in measures counts from measure 1 beat 1, a length
// (`length`) from 0. False for text that does not read (the caller answers 0).
bool parse_mode(ReaProject* p, const std::string& text, int mode, bool length, double& out) {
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
    const double first = length ? 0 : 1;
    t = ((fields[0] - first) * BEATS_PER_MEASURE + (fields[1] - first) + fields[2] / 100.0) * BEAT_SECONDS;
  } else if (mode == samples) {
    t = fields[0] / SAMPLE_RATE;
  } else if (mode == hmsf && fields.size() == 4) {
    t = fields[0] * 3600 + fields[1] * 60 + fields[2] + fields[3] / (p->frame_rate > 0 ? p->frame_rate : 30);
  } else {
    for (double f : fields) t = t * 60 + f;  // [h:]m:]s
  }
  out = negative ? -t : t;
  return true;
}

// Text that is not a time answers 0, as in the host, and is reported so that a script's
// misread input is seen.
double parsed(const char* function, ReaProject* p, const char* text, int mode, bool length) {
  double t = 0;
  if (text && parse_mode(p, text, mode, length, t)) return t;
  Host::get().report(std::string(function) + ": \"" + (text ? text : "(null)") + "\" is not a time");
  return 0;
}

void format_timestr(double tpos, char* buf, int buf_sz) { copy_text(buf, buf_sz, clock_text(tpos)); }

void format_timestr_pos(double tpos, char* buf, int buf_sz, int modeoverride) {
  ReaProject* p = session().active();
  copy_text(buf, buf_sz, format_mode(p, tpos + p->time_offset, modeoverride));
}

double parse_timestr_pos(const char* buf, int modeoverride) {
  ReaProject* p = session().active();
  double t = 0;
  if (!buf || !parse_mode(p, buf, modeoverride, false, t)) return parsed(__func__, p, buf, modeoverride, false);
  return t - p->time_offset;
}

// [h:]m:]s[.sss], independent of the project's display mode and offset.
double parse_timestr(const char* buf) { return parsed(__func__, session().active(), buf, 0, false); }

// A length: measures and beats count from 0. The length is read at the constant tempo,
// so where it starts (`offset`) changes nothing.
double parse_timestr_len(const char* buf, double, int modeoverride) {
  return parsed(__func__, session().active(), buf, modeoverride, true);
}

// A length in `mode`: in measures "measures.beats.hundredths" counting from 0, and the
// rest as for a position without the project's offset.
void format_timestr_len(double tpos, char* buf, int buf_sz, double, int modeoverride) {
  ReaProject* p = session().active();
  const double t = printable(tpos);
  std::string text = format_mode(p, t, modeoverride);
  if (modeoverride == measures || modeoverride == measures_and_time) {
    const double beats = std::fabs(t) / BEAT_SECONDS;
    const double whole = std::floor(beats + 1e-9);
    const std::string bars = printed("%s%.0f.%.0f.%02.0f", t < 0 ? "-" : "", std::floor(whole / BEATS_PER_MEASURE),
                                     std::fmod(whole, BEATS_PER_MEASURE), std::min(99.0, std::floor((beats - whole) * 100 + 1e-6)));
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
