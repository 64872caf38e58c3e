// The main window's side of the import interception: it fills the context
// the replacements read, runs the rewriting once right after the Flash
// control exists, keeps that context up to date, hands the payload's
// in-memory files to the store, and stores files other programs send.
#pragma once

#include <windows.h>

#include <optional>

namespace runvex::app {

class TfrmMain;

void InstallInterception(TfrmMain& w);
void UpdateInterceptionState(TfrmMain& w);
void HandInMemoryFiles(TfrmMain& w);
// The rewritten slots stay; from here on every call goes to the system.
void ReleaseInterception(TfrmMain& w);
// WM_COPYDATA: a file for the store; nothing when the block is not one.
std::optional<LRESULT> OnCopyData(TfrmMain& w, LPARAM lp);

}  // namespace runvex::app
