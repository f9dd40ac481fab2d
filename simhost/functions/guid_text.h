// An identifier as the host writes it in state chunks and gives it to scripts:
// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}", upper-case hex.
#pragma once

#include <cctype>
#include <cstdio>
#include <string>

#include "simhost/model/model.h"

namespace sim {

inline std::string guid_text(const GUID& g) {
  char text[40];
  std::snprintf(text, sizeof text, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", g.Data1, g.Data2, g.Data3,
                g.Data4[0], g.Data4[1], g.Data4[2], g.Data4[3], g.Data4[4], g.Data4[5], g.Data4[6], g.Data4[7]);
  return text;
}

// False unless the text is exactly that form (either case of hex).
inline bool parse_guid(const std::string& text, GUID& out) {
  static const char form[] = "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}";
  if (text.size() != sizeof form - 1) return false;
  unsigned char bytes[16];
  int n = 0, half = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (form[i] != 'X') {
      if (c != static_cast<unsigned char>(form[i])) return false;
      continue;
    }
    if (!std::isxdigit(c)) return false;
    const int v = std::isdigit(c) ? c - '0' : std::toupper(c) - 'A' + 10;
    if (half == 0) bytes[n] = static_cast<unsigned char>(v << 4), half = 1;
    else bytes[n++] |= static_cast<unsigned char>(v), half = 0;
  }
  out.Data1 = static_cast<uint32_t>(bytes[0]) << 24 | static_cast<uint32_t>(bytes[1]) << 16 |
              static_cast<uint32_t>(bytes[2]) << 8 | bytes[3];
  out.Data2 = static_cast<uint16_t>(bytes[4] << 8 | bytes[5]);
  out.Data3 = static_cast<uint16_t>(bytes[6] << 8 | bytes[7]);
  for (int i = 0; i < 8; ++i) out.Data4[i] = bytes[8 + i];
  return true;
}

}  // namespace sim
