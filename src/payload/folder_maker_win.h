// Folders for tag folders and companion tools, on Windows.
#pragma once

#include "payload/payload_router.h"

namespace runvex::payload {

class WinFolderMaker final : public FolderMaker {
 public:
  void CreateFolderTree(const std::string& path) override;
  void CreateFolder(const std::string& path) override;
};

}  // namespace runvex::payload
