// Extension state: the host-wide key/value store scripts keep settings in (sections and
// keys compare without regard to case) and the per-project store saved with a project.
// A value stored with `persist` survives a session reset, which stands for a restart of
// the host; the simulated host writes no ini file of them.
#include <algorithm>
#include <cctype>
#include <map>
#include <string>

#include "simhost/host/host_support.h"

namespace sim {
namespace {

std::string folded(const char* text) {
  std::string out = text ? text : "";
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Section, then key, both folded.
using Values = std::map<std::string, std::map<std::string, std::string>>;

// What scripts read now, and what the host's saved file holds for the next start.
Values& current() {
  static Values all;
  return all;
}
Values& saved() {
  static Values all;
  return all;
}

const reset_hook restart{[] { current() = saved(); }};

const std::string* find(const char* section, const char* key) {
  const auto s = current().find(folded(section));
  if (s == current().end()) return nullptr;
  const auto k = s->second.find(folded(key));
  return k == s->second.end() ? nullptr : &k->second;
}

void erase(Values& values, const char* section, const char* key) {
  const auto s = values.find(folded(section));
  if (s != values.end()) s->second.erase(folded(key));
}

// "" when absent.
const char* GetExtState(const char* section, const char* key) {
  static std::string answer;
  const std::string* found = find(section, key);
  answer = found ? *found : "";
  return answer.c_str();
}

bool HasExtState(const char* section, const char* key) { return find(section, key) != nullptr; }

// Without `persist` the saved file keeps what it had (whether the host drops a saved
// line then is not known; keeping it is the reading of "persist" as "write the file").
void SetExtState(const char* section, const char* key, const char* value, bool persist) {
  if (!section || !key) return;
  const std::string v = value ? value : "";
  current()[folded(section)][folded(key)] = v;
  if (persist) saved()[folded(section)][folded(key)] = v;
}

// Removes the value now; `persist` also removes it from the saved file, so without it
// a saved value is back after the next start.
void DeleteExtState(const char* section, const char* key, bool persist) {
  erase(current(), section, key);
  if (persist) erase(saved(), section, key);
}

// 1 when the key holds a value, 0 when absent (the count's meaning beyond that is not
// documented: the simulated host's choice).
int GetProjExtState(ReaProject* proj, const char* extname, const char* key, char* valOutNeedBig,
                    int valOutNeedBig_sz) {
  ReaProject* p = live_project(proj, __func__);
  copy_text(valOutNeedBig, valOutNeedBig_sz, "");
  if (!p || !extname || !key) return 0;
  const auto ext = p->ext_state.find(extname);
  if (ext == p->ext_state.end()) return 0;
  const auto found = ext->second.find(key);
  if (found == ext->second.end()) return 0;
  copy_text(valOutNeedBig, valOutNeedBig_sz, found->second);
  return 1;
}

// An empty key clears every key of the extension, an empty value the one key. Answers
// the extension's key count afterwards (simulated host's choice).
int SetProjExtState(ReaProject* proj, const char* extname, const char* key, const char* value) {
  ReaProject* p = live_project(proj, __func__);
  if (!p || !extname) return 0;
  auto& keys = p->ext_state[extname];
  if (!key || !*key) keys.clear();
  else if (!value || !*value) keys.erase(key);
  else keys[key] = value;
  const int count = static_cast<int>(keys.size());
  if (keys.empty()) p->ext_state.erase(extname);
  return count;
}

SIM_HOST_FUNCTION(GetExtState, "section,key");
SIM_HOST_FUNCTION(SetExtState, "section,key,value,persist");
SIM_HOST_FUNCTION(HasExtState, "section,key");
SIM_HOST_FUNCTION(DeleteExtState, "section,key,persist");
SIM_HOST_FUNCTION(GetProjExtState, "proj,extname,key,valOutNeedBig,valOutNeedBig_sz");
SIM_HOST_FUNCTION(SetProjExtState, "proj,extname,key,value");

}  // namespace
}  // namespace sim
