// The checker's findings as a host shows them: UTF-8 text for a terminal,
// and the JSON records of `korvanix-check --json` for editors and pages.
#pragma once
#include <string>
#include <vector>

#include "menucheck/menu_check.hpp"

namespace kvx {

// Code page 437 text of the checker as UTF-8.
std::string to_utf8(const char* text);

// A host file name as UTF-8: what is UTF-8 already stays, any other byte
// is read in the character set of the user's locale.
std::string host_name_utf8(const char* name);
// A JSON string of UTF-8 text.
std::string json_string(const std::string& s);

// One finding, one menu's summary, as JSON objects.
std::string finding_json(const Finding& f);
std::string summary_json(const MenuSummary& s);
// The whole report: {"findings":[...],"menus":[...],"status":N}.
std::string report_json(const std::vector<std::string>& findings,
                        const std::vector<std::string>& menus, int status);

} // namespace kvx
