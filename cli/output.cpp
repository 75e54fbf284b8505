/*
 * Writes results to the out stream and messages to the err stream given at construction. Table and
 * Fields escape cells with TerminalText and pad by DisplayWidth, so columns line up by the width
 * shown rather than by bytes.
 */
#include "cli/output.h"

#include <algorithm>
#include <ostream>

#include "cli/terminal_text.h"

void Output::Table(const std::vector<std::string>& headers,
                   const std::vector<std::vector<std::string>>& rows) {
  std::vector<std::vector<std::string>> lines = {headers};
  lines.insert(lines.end(), rows.begin(), rows.end());
  // The header count fixes the columns: cells beyond it in any row are neither escaped, measured
  // nor printed.
  std::vector<size_t> widths(headers.size());
  for (auto& line : lines) {
    for (size_t c = 0; c < line.size() && c < widths.size(); ++c) {
      line[c] = TerminalText(line[c]);
      widths[c] = std::max(widths[c], DisplayWidth(line[c]));
    }
  }
  for (const auto& cells : lines) {
    std::string line;
    for (size_t c = 0; c < cells.size() && c < widths.size(); ++c) {
      line += cells[c];
      // Columns are separated by two spaces past the widest cell, and the last cell of a row gets
      // no padding.
      if (c + 1 < cells.size()) line += std::string(widths[c] - DisplayWidth(cells[c]) + 2, ' ');
    }
    // Empty last cells leave no trailing blanks.
    line.erase(line.find_last_not_of(' ') + 1);
    out_ << line << '\n';
  }
}

void Output::Fields(const std::vector<std::pair<std::string, std::string>>& fields) {
  size_t width = 0;
  // Labels are measured and printed without TerminalText; only values are escaped.
  for (const auto& [label, value] : fields) width = std::max(width, DisplayWidth(label));
  for (const auto& [label, value] : fields)
    out_ << label << std::string(width - DisplayWidth(label) + 2, ' ') << TerminalText(value)
         << '\n';
}

void Output::Line(const std::string& text) { out_ << text << '\n'; }

void Output::Document(const Json& document) {
  // Replacement characters instead of an exception for names that are not UTF-8.
  out_ << document.dump(2, ' ', false, Json::error_handler_t::replace) << '\n';
}

void Output::Message(const std::string& text) { err_ << text << '\n'; }
