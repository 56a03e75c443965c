/*
 * Holds what the commands share: opening a unit file so that a failure carries its path, printing
 * the warnings of an open, and turning the CSV options into a CsvStyle. The command-line library
 * fills the members of CsvOptions while it parses, so a command calls Style only later, from its
 * Run.
 */
#include "command.h"

#include <CLI/CLI.hpp>
#include <istream>
#include <ostream>
#include <sstream>

OpenedDocument CommandContext::Open(const std::string& path, OpenFor purpose) const {
  return ForFile(path, [&] { return OpenUnitDocument(path, Version, Key, purpose); });
}

void CommandContext::Warn(const OpenedDocument& opened) const {
  // Every line of a warning carries the prefix, so a script that picks out warnings by it
  // keeps the folders a missing file was looked for in.
  for (const DocumentWarning& w : opened.Warnings) {
    std::istringstream lines(w.Message());
    for (std::string line; std::getline(lines, line);)
      Err << kProgram << ": warning: " << opened.Document.UnitFileName << ": " << line << '\n';
  }
}

std::optional<char> SeparatorOption(const std::string& text) {
  if (text.empty()) return std::nullopt;
  if (text == "\\t" || text == "tab") return '\t';
  // The quote and the line ends are refused because the CSV form needs them for quoting and for
  // ending rows. The size counts bytes, so a character that takes two bytes in UTF-8 is refused
  // too.
  if (text.size() != 1 || text == "\"" || text == "\r" || text == "\n")
    throw std::invalid_argument("--sep: \"" + text + "\" is not one character (or \"tab\")");
  return text[0];
}

CsvEncoding EncodingOption(const std::string& text) {
  return text == "cp1252" ? CsvEncoding::Cp1252 : CsvEncoding::Utf8;
}

void CsvOptions::AddTo(CLI::App& command) {
  command.add_option("--sep", Separator, "CSV separator (default \",\"; \";\" for German spreadsheets; \"tab\")");
  command.add_flag("--bom", Bom, "CSV: begin with the UTF-8 byte-order mark");
  command.add_option("--encoding", Encoding, "CSV: utf-8 (default) or cp1252 (Windows-1252, for older spreadsheets)")
      ->check(CLI::IsMember({"utf-8", "cp1252"}));
}

CsvStyle CsvOptions::Style(const std::string& format) const {
  if (format != "csv" && !Encoding.empty())
    throw std::invalid_argument("--encoding is for CSV; " + format + " is always UTF-8");
  const CsvEncoding encoding = EncodingOption(Encoding);
  if (encoding == CsvEncoding::Cp1252 && Bom)
    throw std::invalid_argument("--bom marks UTF-8; leave it out with --encoding cp1252");
  // SeparatorOption runs for every format, so a bad --sep is an error with json and text as well.
  return {SeparatorOption(Separator).value_or(','), Bom, encoding};
}

std::string LanguageName(const std::string& language) { return language == "eng" ? "English" : "German"; }
