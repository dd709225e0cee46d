// The checker's findings as a host shows them: UTF-8 text for a terminal,
// and the JSON records of `korvanix-check --json` for editors and pages.
#pragma once
#include <string>
#include <vector>

#include "menucheck/menu_check.hpp"

namespace kvx {

// Code page 437 text of the checker as UTF-8.
std::string to_utf8(const char* text);

// How a byte of a file name that is not UTF-8 reads, as UTF-8: the host
// asks its locale; without one it is U+FFFD.
using ByteDecoder = std::string (*)(unsigned char);
std::string replacement_character(unsigned char);

// A host file name as UTF-8: what is UTF-8 already stays, any other byte
// goes through decode.
std::string host_name_utf8(const char* name, ByteDecoder decode);
// A JSON string of UTF-8 text.
std::string json_string(const std::string& s);

// One finding, one menu's summary, as JSON objects.
std::string finding_json(const Finding& f, ByteDecoder decode = replacement_character);
std::string summary_json(const MenuSummary& s, ByteDecoder decode = replacement_character);
// The whole report: {"findings":[...],"menus":[...],"status":N}.
std::string report_json(const std::vector<std::string>& findings,
                        const std::vector<std::string>& menus, int status);

} // namespace kvx
