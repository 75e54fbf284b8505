#include "cli/output.h"

#include <algorithm>
#include <ostream>

void Output::Table(const std::vector<std::string>& headers,
                   const std::vector<std::vector<std::string>>& rows) {
  std::vector<size_t> widths(headers.size());
  for (size_t c = 0; c < headers.size(); ++c) widths[c] = headers[c].size();
  for (const auto& row : rows)
    for (size_t c = 0; c < row.size() && c < widths.size(); ++c)
      widths[c] = std::max(widths[c], row[c].size());

  auto print = [&](const std::vector<std::string>& cells) {
    std::string line;
    for (size_t c = 0; c < cells.size() && c < widths.size(); ++c) {
      line += cells[c];
      if (c + 1 < cells.size()) line += std::string(widths[c] - cells[c].size() + 2, ' ');
    }
    out_ << line << '\n';
  };
  print(headers);
  for (const auto& row : rows) print(row);
}

void Output::Fields(const std::vector<std::pair<std::string, std::string>>& fields) {
  size_t width = 0;
  for (const auto& [label, value] : fields) width = std::max(width, label.size());
  for (const auto& [label, value] : fields)
    out_ << label << std::string(width - label.size() + 2, ' ') << value << '\n';
}

void Output::Line(const std::string& text) { out_ << text << '\n'; }

void Output::Document(const Json& document) {
  // Replacement characters instead of an exception for names that are not UTF-8.
  out_ << document.dump(2, ' ', false, Json::error_handler_t::replace) << '\n';
}

void Output::Message(const std::string& text) { err_ << text << '\n'; }
