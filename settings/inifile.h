#pragma once
// INI access with the usual profile semantics: verbatim values, case-insensitive names,
// every other line of the file kept on write, CR LF line ends.
#include <optional>
#include <string>
#include <string_view>

// Value of section/key (at most 1023 characters), or `def` when file, section or key is missing.
std::string IniReadString(const std::string& path, std::string_view section, std::string_view key,
                          const std::string& def);
// "0x"/"0X" hex (text longer than 2), else optional blanks, then sign + decimal or "$" + hex;
// the whole text must be the number.
std::optional<long> ParseIniInteger(std::string_view text);
long IniReadInteger(const std::string& path, std::string_view section, std::string_view key, long def);
// Replaces the value in place or adds key/section. A value with blanks at either end, or one that
// begins and ends with the same quote, goes inside one pair of double quotes so that it reads back
// unchanged. Throws std::runtime_error naming the path.
void IniWriteString(const std::string& path, std::string_view section, std::string_view key, std::string_view value);
