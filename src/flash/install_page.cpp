/*
 * Builds the install page's HTML around the probe movie's file name and places content into
 * numbered temporary files, reusing a file that already holds the same bytes.
 */
#include "flash/install_page.h"

#include <cstdio>

namespace runvex::flash {

std::string InstallPageText(const std::string& movie_file_name) {
  std::string page;
  page += "<HTML>\r\n";
  page += "<OBJECT classid=\"clsid:D27CDB6E-AE6D-11cf-96B8-444553540000\"";
  page += "codebase=\"";
  page += kCabinetUrl;
  page += "#version=77,0,99,0\"";
  page += "WIDTH=\"550\" HEIGHT=\"400\" id=\"success loading flash\"><PARAM NAME=movie VALUE=\"";
  page += movie_file_name;
  page += "\"> <PARAM NAME=quality VALUE=high>\r\n";
  page += "<PARAM NAME=bgcolor VALUE=#FFFFFF>\r\n";
  page += "</OBJECT></HTML>";
  return page;
}

std::optional<std::string> PlaceNumberedTempFile(const std::string& folder, const char* format,
                                                 const std::string& content, const TempFileProbe& probe,
                                                 int max_tries) {
  for (int k = 1; k <= max_tries; ++k) {
    char name[128];
    // snprintf cuts a name longer than the 128-byte buffer short. For example, if Success1.swf
    // holds other bytes and Success2.swf does not exist, the content goes to Success2.swf.
    std::snprintf(name, sizeof name, format, k);
    const std::string path = folder + name;
    const std::optional<std::string> existing = probe.read(path);
    // A failed write ends the search at once instead of trying the next number; a max_tries of
    // zero or less returns nullopt without probing.
    if (!existing) return probe.write(path, content) ? std::optional<std::string>(path) : std::nullopt;
    if (*existing == content) return path;
  }
  return std::nullopt;
}

std::string QuoteIfBlank(const std::string& path) {
  return path.find(' ') == std::string::npos ? path : "\"" + path + "\"";
}

}  // namespace runvex::flash
